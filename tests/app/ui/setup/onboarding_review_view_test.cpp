/*
 * Tests the step where the found repositories are chosen, ordered and filtered. A test host holds
 * the draft and the filter, hands the view snapshots of them and records the intents its controls
 * send. With applies set to false the host records intents without acting on them, which separates
 * what a control sends from what the next snapshot brings. The typed filter text travels beside
 * the snapshot, so the view can tell when its list is older than the text in the field.
 */
#include "app/ui/setup/onboarding_review_view.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/ui/setup/onboarding_sample_drafts.h"
#include "app/ui/setup/setup_symbols.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/ui/setup/selection_test_host.h"
#include "tests/app/ui/setup/setup_view_checks.h"
#include "tests/app/ui/view_fixture.h"

namespace orvane {
namespace {

using Intent = OnboardingSelectionIntent;
using testing::layOut;
using testing::SelectionTestHost;
using testing::shownChildren;
using testing::shownTexts;
using testing::visibleChild;

// Adds lookups to the shared step and takes over its constructors: a draft, and if wanted the
// filter its first list is built with.
struct ChooseStep : testing::SelectionStep<OnboardingReviewView> {
  using SelectionStep::SelectionStep;
  QWidget* bulkBar() const { return view->findChild<QWidget*>("bulkBar"); }
  /// The editable row of the repository named `name`.
  OnboardingEditableRepositoryRow* row(const QString& name) const {
    // Looks only at rows on show, so a repository hidden by the filter is not found. The failure
    // is recorded here because callers use the result without a check.
    for (auto* row : shownChildren<OnboardingEditableRepositoryRow>(*view, "editableRow")) {
      if (shownTexts(*row, "rowName") == QStringList{name}) return row;
    }
    ADD_FAILURE() << "no row " << name.toStdString();
    return nullptr;
  }
  QString id(const QString& name) const {
    // Searches the draft and not the view, so ids of rows the filter hides are found too. An
    // unknown name gives an empty id.
    for (const OnboardingRow& row : host.draft.repositories()) {
      if (row.repository.name == name) return row.id();
    }
    return {};
  }
};

TEST(OnboardingReviewViewTest, TheBulkBarWaitsForAListBuiltWithTheTypedText) {
  // "é" typed as one letter and as e with a combining accent is the same text.
  const QString composed = QString::fromUtf8("caf\u00e9");
  const QString decomposed = QString::fromUtf8("cafe\u0301");
  OnboardingDraft saving = OnboardingSampleDrafts::found();
  saving.prepareFinish();
  // The text the list was built with stands beside the text now in the field. With "api" and
  // "api-" the listed rows are those for the shorter text, so a bulk choice would reach rows the
  // user no longer means.
  struct Case {
    const char* name;
    OnboardingDraft draft;
    QString built, typed;
    bool enabled;
  } cases[] = {
      {"same text", OnboardingSampleDrafts::found(), "api", "api", true},
      {"typed further", OnboardingSampleDrafts::found(), "api", "api-", false},
      {"nothing listed", OnboardingSampleDrafts::found(), "zzz", "zzz", false},
      {"not editable", saving, "", "", false},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built with the first text, then shown the same snapshot with the second, as happens when
    // typing runs ahead of the host.
    ChooseStep step(c.draft, c.built);
    step.view->display(step.host.snapshot(), c.typed);
    EXPECT_EQ(step.bulkBar()->isEnabled(), c.enabled);
  }
  EXPECT_TRUE(OnboardingReviewView::sameFilter(composed, decomposed));
  // The accent still counts: only two spellings of the same letter are equal, not a letter with
  // and without its accent.
  EXPECT_FALSE(OnboardingReviewView::sameFilter(composed, "cafe"));

  // Typing disables the bar until the host hands over the matching list.
  ChooseStep step(OnboardingSampleDrafts::found());
  // Keeps the host from taking up the new filter, so that the list stays behind the typed text.
  step.host.applies = false;
  QTest::keyClicks(step.view->findChild<QLineEdit*>("filterField"), "a");
  // The snapshot is still the one for the empty filter, while the field already holds "a".
  step.view->display(step.host.snapshot(), "a");
  EXPECT_FALSE(step.bulkBar()->isEnabled());
  step.host.filter = "a";
  step.view->display(step.host.snapshot(), "a");
  EXPECT_TRUE(step.bulkBar()->isEnabled());
}

TEST(OnboardingReviewViewTest, BulkChoicesSendOnlyTheListedIdsAndTheCountKeepsTheHiddenOnes) {
  // The filter leaves only api on show, yet the count includes the two selected repositories it
  // hides.
  ChooseStep step(OnboardingSampleDrafts::found(), "api");
  EXPECT_EQ(shownTexts(*step.view, "selectedCount"), QStringList{"3 selected"});
  EXPECT_EQ(step.view->findChild<QLabel*>("selectedCount")->accessibleName(),
            "3 repositories selected in total");
  testing::click(visibleChild<QPushButton>(step.view.get(), "selectNoneVisible"));
  testing::click(visibleChild<QPushButton>(step.view.get(), "selectAllVisible"));
  // Only the id of api is sent. If the hidden ids went along, "none" would clear repositories the
  // user cannot see.
  EXPECT_EQ(step.host.sent, (QList<Intent>{Intent::selectVisible({step.id("api")}, false),
                                           Intent::selectVisible({step.id("api")}, true)}));
  step.host.sent.clear();
  step.host.applies = false;
  testing::click(visibleChild<QPushButton>(step.view.get(), "selectNoneVisible"));
  // The host did not act on the click, so the count must not change: it comes from the snapshot
  // and not from the button.
  EXPECT_EQ(shownTexts(*step.view, "selectedCount"), QStringList{"3 selected"});
}

TEST(OnboardingReviewViewTest, ARowsControlsSendTheirIntentsAndFollowItsFlags) {
  ChooseStep step(OnboardingSampleDrafts::found());
  // With nothing applied, the rows keep their order and their widgets stay valid through all the
  // clicks below.
  step.host.applies = false;
  OnboardingEditableRepositoryRow* api = step.row("api");
  OnboardingEditableRepositoryRow* tools = step.row("internal-tools");
  auto* box = api->findChild<QCheckBox*>("watchRepository");
  EXPECT_TRUE(box->isChecked());
  // The box has no text of its own, so a screen reader depends on the accessible name to say which
  // repository it is for.
  EXPECT_EQ(box->text(), "");
  EXPECT_EQ(box->accessibleName(), "Watch api, /home/ada/src/api");
  auto* up = api->findChild<setup::SymbolButton*>("moveUp");
  auto* down = api->findChild<setup::SymbolButton*>("moveDown");
  // api is the first of the editable rows, so it can only move down.
  EXPECT_FALSE(up->isEnabled());
  EXPECT_TRUE(down->isEnabled());
  EXPECT_EQ(down->accessibleName(), "Move api down");
  EXPECT_EQ(down->toolTip(), "Move api down");
  auto* remove = tools->findChild<QPushButton*>("removeRepository");
  EXPECT_EQ(remove->accessibleName(),
            "Remove internal-tools, /home/ada/src/internal-tools from setup");
  testing::click(box);
  testing::click(down);
  testing::click(tools->findChild<setup::SymbolButton*>("moveUp"));
  testing::click(remove);
  const QString a = step.id("api"), t = step.id("internal-tools");
  // One intent for each click and in the order of the clicks, each with the id of its own row.
  EXPECT_EQ(step.host.sent, (QList<Intent>{Intent::selectRepository(a, false),
                                           Intent::moveRepository(a, Intent::Direction::Down),
                                           Intent::moveRepository(t, Intent::Direction::Up),
                                           Intent::removeRepository(t)}));
  // The arrows count rows the filter hides: the only row listed can still move up.
  step.host.filter = "deployment";
  // Needed after setting the filter directly, since the view sees it only through a new snapshot.
  step.host.redraw();
  auto* listed = step.row("deployment-orchestration-service");
  // The deployment service is the last of three: the filter leaves it alone in the list, but there
  // are rows above it and none below.
  EXPECT_TRUE(listed->findChild<setup::SymbolButton*>("moveUp")->isEnabled());
  EXPECT_FALSE(listed->findChild<setup::SymbolButton*>("moveDown")->isEnabled());
}

TEST(OnboardingReviewViewTest, ARowShowsItsNameAsItIsInItsTextsAndTips) {
  // Starts from a draft without roots, so that the rows are exactly the names added below.
  OnboardingDraft draft(OnboardingSettings("1", {}), QUuid::createUuid());
  const std::optional<OnboardingJob> search = draft.addRoot("/home/ada/src");
  ASSERT_TRUE(search.has_value());
  // Names that look like markup, and one with characters that turn the reading direction around.
  const QStringList names = testing::kMarkupNames + QStringList{testing::kReversedName};
  for (const QString& name : names) {
    const QString path = "/home/ada/src/" + name;
    ASSERT_TRUE(draft.receive({*search, OnboardingRepository{path, path, name}}));
  }
  // Ends the search, so the draft is no longer waiting for more repositories.
  ASSERT_TRUE(draft.receive({*search, OnboardingEvent::Finished{}}));
  ChooseStep step(draft);
  QStringList expected = testing::kMarkupNames;
  // The reversing name is the one that is shown differently from how it is stored. The others must
  // come out character for character.
  expected << testing::kReversedNameShown;
  EXPECT_EQ(shownTexts(*step.view, "rowName"), expected);
  QStringList tips;
  for (auto* row : shownChildren<OnboardingEditableRepositoryRow>(*step.view, "editableRow")) {
    for (const char* arrow : {"moveUp", "moveDown"}) {
      // Qt draws a tooltip as rich text when it looks like markup, so what is compared is the text
      // as a reader would see it and not the string that was set.
      tips << testing::toolTipAsShown(row->findChild<QWidget*>(arrow)->toolTip());
    }
  }
  QStringList arrows;
  // Up before down for each name, in the order of the loop above.
  for (const QString& name : expected) arrows << "Move " + name + " up" << "Move " + name + " down";
  EXPECT_EQ(tips, arrows);
  // Goes through the drawn texts of the whole view, so a name shown outside the rows is covered as
  // well.
  EXPECT_EQ(testing::reversing(testing::drawnTexts(*step.view)), QStringList());
}

TEST(OnboardingReviewViewTest, WatchedRepositoriesAreListedApartWithoutControls) {
  ChooseStep step(OnboardingSampleDrafts::found());
  EXPECT_EQ(shownTexts(*step.view, "alreadyWatchingCaption"),
            QStringList{"These repositories keep their current settings and positions."});
  QWidget* watched = visibleChild<QWidget>(step.view.get(), "alreadyWatching");
  ASSERT_NE(watched, nullptr);
  EXPECT_EQ(shownTexts(*watched, "rowName"), QStringList{"website"});
  // An empty name matches any shown box or button, so this holds whatever such a control might be
  // called.
  EXPECT_TRUE(shownChildren<QCheckBox>(*watched, {}).isEmpty());
  EXPECT_TRUE(shownChildren<QPushButton>(*watched, {}).isEmpty());
  // The watched website is not counted among the editable rows as well.
  EXPECT_EQ(shownChildren<OnboardingEditableRepositoryRow>(*step.view, "editableRow").size(), 3);
}

TEST(OnboardingReviewViewTest, SearchFoldersOffersWatchingACompleteFolderAndStaysOpen) {
  ChooseStep step(OnboardingSampleDrafts::found());
  step.host.applies = false;
  auto* folders = step.view->findChild<setup::DisclosureGroup*>("searchFolders");
  EXPECT_FALSE(folders->isOpen());
  EXPECT_TRUE(shownTexts(*step.view, "sourcePath").isEmpty());
  // The folders are shown only once the group is open, so it has to be opened before its boxes can
  // be clicked.
  testing::click(folders->toggle());
  EXPECT_EQ(shownTexts(*step.view, "sourcePath"),
            (QStringList{"/home/ada/src", "/home/ada/clients"}));
  EXPECT_EQ(shownTexts(*step.view, "watchParentText"),
            (QStringList{"Watch for new repositories in /home/ada/src",
                         "Watch for new repositories in /home/ada/clients"}));
  QCheckBox* watch = shownChildren<QCheckBox>(*step.view, "watchParent").first();
  EXPECT_TRUE(watch->isChecked());
  testing::click(watch);
  // Its text is the box's own: a click on it is a click on the box.
  testing::click(shownChildren<QWidget>(*step.view, "watchParentText").first());
  const QUuid root = step.host.draft.roots().first().id;
  // The first click sends false and the one on the text sends true, although the host applied
  // neither. Opening the group sent nothing.
  EXPECT_EQ(step.host.sent,
            (QList<Intent>{Intent::watchParent(root, false), Intent::watchParent(root, true)}));
  // A new snapshot must not close what the user has opened.
  step.host.redraw();
  EXPECT_TRUE(folders->isOpen());
  // A folder whose search is incomplete cannot be watched.
  ChooseStep issues(OnboardingSampleDrafts::withIssues());
  testing::click(issues.view->findChild<setup::DisclosureGroup*>("searchFolders")->toggle());
  EXPECT_TRUE(shownTexts(*issues.view, "watchParentText").isEmpty());
}

TEST(OnboardingReviewViewTest, ANonEditableSnapshotDisablesEveryControl) {
  OnboardingDraft saving = OnboardingSampleDrafts::found();
  saving.prepareFinish();
  ChooseStep step(saving);
  for (QWidget* control : shownChildren<QWidget>(*step.view, {})) {
    // Picks the controls that could send an intent: check boxes and all kinds of buttons are
    // QAbstractButtons, and the filter is a line edit.
    const bool sends = qobject_cast<QAbstractButton*>(control) || qobject_cast<QLineEdit*>(control);
    // A disclosure toggle only opens and closes its section and sends no intent, so it is left out
    // of the check.
    if (!sends || control->objectName() == "disclosureToggle") continue;
    EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
  }
}

TEST(OnboardingReviewViewTest, EveryStateFitsTheWindowAndReadsInBothAppearances) {
  for (const OnboardingSampleDraft& sample : OnboardingSampleDrafts::all()) {
    SCOPED_TRACE(sample.phase.toStdString());
    ChooseStep step(sample.draft);
    // Opened so that the folder paths and their check boxes are measured along with the rows.
    testing::click(step.view->findChild<setup::DisclosureGroup*>("searchFolders")->toggle());
    testing::expectFitsAndReads(*step.view);
  }
}

}  // namespace
}  // namespace orvane
