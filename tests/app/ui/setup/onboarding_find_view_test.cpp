/*
 * Checks the onboarding step that searches folders for repositories: what it shows for each state
 * of the searches, and which intent each control sends. FindStep sets the view over a host that
 * logs intents in sent and, unless applies is off, applies them to its draft and redraws, so typed
 * text comes back as a filtered list. Where no sample fits, a test starts from a fresh draft, adds
 * a root and feeds it search events through receive().
 */
#include "app/ui/setup/onboarding_find_view.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/ui/activity_indicator.h"
#include "app/ui/setup/onboarding_sample_drafts.h"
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

/// The step over a host that applies every intent and redraws it.
struct FindStep : testing::SelectionStep<OnboardingFindView> {
  using SelectionStep::SelectionStep;
  // Looks among the visible buttons only. A missing one is reported but null is still returned, so
  // the test goes on, and a caller that uses the result directly needs the button to be there.
  QPushButton* button(const QString& name) const {
    auto* found = visibleChild<QPushButton>(view.get(), name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
  }
};

// A draft without search roots, for tests that show the empty step or add folders of their own.
OnboardingDraft fresh() { return OnboardingDraft(OnboardingSettings("1", {}), QUuid::createUuid()); }

TEST(OnboardingFindViewTest, ShowsWhatEachStateOfTheSearchesHolds) {
  struct Case {
    const char* name;
    OnboardingDraft draft;
    QString filter;
    // stop stands for two things that must come and go together: the button that stops all
    // searches and the spinner.
    bool getStarted, stop;
    // names and watched are compared as one list of rows, the watched ones last. Watched
    // repositories count as found too: 3 and "website" make "4 found".
    QStringList progress, found, empty, statuses, names, watched;
  } cases[] = {
      {"no folders", fresh(), "", true, false, {}, {"0 found"},
       {"No repositories found. Add another folder or continue to set up later."}, {}, {}, {}},
      // The controls count everything found, not the root's own count.
      {"searching", OnboardingSampleDrafts::searching(), "", false, true,
       {"Looking in /home/ada/src/archive/2019/experiments… 2 found"}, {"2 found"}, {},
       {"Searching · 2 found"}, {"api"}, {"website"}},
      {"found", OnboardingSampleDrafts::found(), "", false, false, {}, {"4 found"}, {},
       {"Search complete · 3 found", "Search complete · 1 found"},
       {"api", "internal-tools", "deployment-orchestration-service"}, {"website"}},
      {"filtered to nothing", OnboardingSampleDrafts::found(), "zzz", false, false, {}, {"4 found"},
       {"No repositories match this search. Your selections are kept."},
       {"Search complete · 3 found", "Search complete · 1 found"}, {}, {}},
      {"nothing found", OnboardingSampleDrafts::empty(), "", false, false, {}, {"0 found"},
       {"No repositories found. Add another folder or continue to set up later."},
       {"Search complete · 0 found"}, {}, {}},
      // Unreadable folders and a stopped search both leave a root incomplete.
      {"issues", OnboardingSampleDrafts::withIssues(), "", false, false, {}, {"4 found"}, {},
       {"Search incomplete · 3 found", "Search incomplete · 1 found"},
       {"api", "internal-tools", "deployment-orchestration-service"}, {"website"}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The second argument is the filter text. Filtering for "zzz" hides every row, but the total
    // stays "4 found" and the cards keep their own counts.
    FindStep step(c.draft, c.filter);
    const QWidget& view = *step.view;
    EXPECT_EQ(shownTexts(view, "getStarted").size(), c.getStarted ? 1 : 0);
    EXPECT_EQ(visibleChild<QPushButton>(&view, "stopSearch") != nullptr, c.stop);
    EXPECT_EQ(visibleChild<ActivityIndicator>(&view, "searchSpinner") != nullptr, c.stop);
    EXPECT_EQ(shownTexts(view, "searchProgress"), c.progress);
    EXPECT_EQ(shownTexts(view, "foundCount"), c.found);
    EXPECT_EQ(shownTexts(view, "emptyResults"), c.empty);
    EXPECT_EQ(shownTexts(view, "sourceStatus"), c.statuses);
    EXPECT_EQ(shownTexts(view, "rowName"), c.names + c.watched);
    // The heading belongs to its rows: a filter that hides the last watched row must take the
    // heading away as well.
    EXPECT_EQ(shownTexts(view, "alreadyWatchingTitle").size(), c.watched.isEmpty() ? 0 : 1);
    // The find step chooses nothing: no checkboxes at all.
    EXPECT_TRUE(shownChildren<QCheckBox>(view, {}).isEmpty());
  }
}

// A root offers "Stop" while it is being searched and "Continue search" when its search ended
// incomplete; removing it is offered in both states.
TEST(OnboardingFindViewTest, ARootsCardShowsItsProgressIssuesAndOnlyTheButtonsThatFit) {
  FindStep searching(OnboardingSampleDrafts::searching());
  EXPECT_EQ(shownTexts(*searching.view, "sourceLookingIn"),
            QStringList{"Looking in /home/ada/src/archive/2019/experiments…"});
  EXPECT_EQ(shownTexts(*searching.view, "stopSource"), QStringList{"Stop"});
  // The button reads just "Stop" on any card, so the accessible name carries the path that tells
  // one root from another.
  EXPECT_EQ(searching.button("stopSource")->accessibleName(), "Stop searching /home/ada/src");
  EXPECT_EQ(searching.button("removeSource")->accessibleName(), "Remove source /home/ada/src");
  EXPECT_EQ(searching.button("removeSource")->toolTip(),
            "Keep repositories also found in another source");

  FindStep issues(OnboardingSampleDrafts::withIssues());
  // Both searches ended incomplete (unreadable folders, stopped), so both continue.
  EXPECT_EQ(shownTexts(*issues.view, "continueSource"),
            (QStringList{"Continue search", "Continue search"}));
  EXPECT_EQ(shownTexts(*issues.view, "removeSource").size(), 2);
  // One note for two incomplete roots: only the root with an unreadable folder has it, not the one
  // that was stopped.
  EXPECT_EQ(shownTexts(*issues.view, "sourceIssuesNote"),
            QStringList{"Some folders could not be read. Their contents were not fully searched."});
  EXPECT_TRUE(shownTexts(*issues.view, "issuePath").isEmpty());  // under a closed "Details"
  // Looked up inside the issues block, since the rows of failed repositories have a
  // "disclosureToggle" too. Only after this click do the path and its error show.
  testing::click(visibleChild<QWidget>(issues.view.get(), "sourceIssues")
                        ->findChild<QToolButton*>("disclosureToggle"));
  EXPECT_EQ(shownTexts(*issues.view, "issuePath"), QStringList{"/home/ada/src/private"});
  EXPECT_EQ(shownTexts(*issues.view, "issueError"), QStringList{"permission denied"});
  EXPECT_EQ(shownTexts(*issues.view, "partialSearchTitle"),
            QStringList{"Search results are incomplete"});
}

// A path is data and must not be interpreted. "%1" could be filled in if the path went through
// QString::arg() before another argument, "<b>" could make a label take its text for rich text,
// and a direction override could turn round the words after it.
TEST(OnboardingFindViewTest, AFolderNamedWithPlaceholdersMarkupOrADirectionOverrideShowsAsItIs) {
  struct Case {
    QString root;
    QString shown;
  } cases[] = {
      {"/home/ada/%1 and %2", "/home/ada/%1 and %2"},
      {"/home/ada/<b>found", "/home/ada/<b>found"},
      {"/home/ada/" + testing::kReversedName, "/home/ada/" + testing::kReversedNameShown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.root.toStdString());
    OnboardingDraft draft = fresh();
    // The job returned for the new root has to go with each event, which ties the event to this
    // search. No value means that no search was started.
    const std::optional<OnboardingJob> search = draft.addRoot(c.root);
    ASSERT_TRUE(search.has_value());
    // receive() tells whether the draft took the event; a refused one would leave nothing to look
    // at below.
    ASSERT_TRUE(
        draft.receive({*search, OnboardingRepository{c.root + "/api", c.root + "/api", "api"}}));
    // Progress names the folder being searched now. It appears both in the line for all searches
    // and on the root's card, but only the former adds the count, here the 1 repository received
    // above.
    ASSERT_TRUE(draft.receive({*search, OnboardingEvent::Progress{c.root + "/deeper"}}));
    FindStep step(draft);
    EXPECT_EQ(shownTexts(*step.view, "searchProgress"),
              QStringList{"Looking in " + c.shown + "/deeper… 1 found"});
    EXPECT_EQ(shownTexts(*step.view, "sourceLookingIn"),
              QStringList{"Looking in " + c.shown + "/deeper…"});
    EXPECT_EQ(shownTexts(*step.view, "sourcePath"), QStringList{c.shown});
    // The tip holds the path alone, without "Looking in" and the ellipsis.
    EXPECT_EQ(testing::toolTipAsShown(visibleChild(step.view.get(), "sourceLookingIn")->toolTip()),
              c.shown + "/deeper");
    // Looks at all the drawn texts, so a label not named above cannot let the override through
    // either.
    EXPECT_EQ(testing::reversing(testing::drawnTexts(*step.view)), QStringList());
  }
}

TEST(OnboardingFindViewTest, TheSearchLineKeepsItsTipOfTheSearchedPathAsItIsDrawn) {
  FindStep step(OnboardingSampleDrafts::searching());
  auto* line = visibleChild<QLabel>(step.view.get(), "searchProgress");
  ASSERT_NE(line, nullptr);
  // Drawn shortened and drawn whole, it names the folder being searched.
  for (int width : {420, 1600}) {
    SCOPED_TRACE(width);
    layOut(*step.view, {width, 500});
    // grab() paints the widget, so whatever painting does to the label has happened before the tip
    // is read.
    step.view->grab();
    EXPECT_EQ(testing::toolTipAsShown(line->toolTip()), "/home/ada/src/archive/2019/experiments");
  }
}

// 200 letters without a space or slash offer no ordinary place to break, so the label has to wrap
// inside the word.
TEST(OnboardingFindViewTest, AFolderNameOfOneLongWordWrapsWithinTheWindow) {
  OnboardingDraft draft = fresh();
  const std::optional<OnboardingJob> search = draft.addRoot("/home/ada/src");
  ASSERT_TRUE(search.has_value());
  const QString name(200, 'p');
  const QString path = "/home/ada/src/" + name;
  ASSERT_TRUE(draft.receive({*search, OnboardingRepository{path, path, name}}));
  // Ends the search, so the row is measured in a step that is no longer searching.
  ASSERT_TRUE(draft.receive({*search, OnboardingEvent::Finished{}}));
  FindStep step(draft);
  const QList<QLabel*> names = shownChildren<QLabel>(*step.view, "rowName");
  ASSERT_EQ(names.size(), 1);
  EXPECT_TRUE(testing::hasRoomForEveryGlyph(*names.first(), name)) << "cut at the edge";
}

// Each control is checked for the exact intent it sends, including the root it is meant for.
TEST(OnboardingFindViewTest, EachControlSendsItsIntent) {
  FindStep step(OnboardingSampleDrafts::searching());
  // The host only logs. If it applied the intents, stopping the searches would take away the stop
  // buttons that the next clicks need.
  step.host.applies = false;
  const QUuid root = step.root(0);
  testing::click(step.button("addFolders"));
  testing::click(step.button("stopSearch"));
  testing::click(step.button("stopSource"));
  testing::click(step.button("removeSource"));
  EXPECT_EQ(step.host.sent, (QList<Intent>{Intent::addFolders(), Intent::stopSearches(),
                                           Intent::stopSearch(root), Intent::removeSource(root)}));

  step.host.sent.clear();
  step.view->activateWindow();
  // Keyboard shortcuts work only in the active window, so the key press has to wait for it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(step.view.get(), int(testing::patience().count())))
      << "the step's window never became active";
  // Ctrl+Period is the shortcut for stopping all searches and sends the same intent as
  // "stopSearch".
  QTest::keyClick(step.view.get(), Qt::Key_Period, Qt::ControlModifier);
  // A shortcut presses its button after a short animation.
  EXPECT_TRUE(testing::waitQuietly([&] { return !step.host.sent.isEmpty(); }, "the shortcut's intent"));
  EXPECT_EQ(step.host.sent, QList<Intent>{Intent::stopSearches()});

  FindStep stopped(OnboardingSampleDrafts::withIssues());
  stopped.host.applies = false;
  // Two roots can be continued here; the button found belongs to the first, hence root(0).
  testing::click(stopped.button("continueSource"));
  EXPECT_EQ(stopped.host.sent, QList<Intent>{Intent::continueSearch(stopped.root(0))});
}

// Here the host applies what it is sent, so the view is redrawn while the user types. The field
// has to keep its text and its focus through that.
TEST(OnboardingFindViewTest, TypingSendsTheWholeTextAndClearingKeepsTheFocus) {
  FindStep step(OnboardingSampleDrafts::found());
  step.view->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(step.view.get(), int(testing::patience().count())))
      << "the step's window never became active";
  auto* field = step.view->findChild<QLineEdit*>("filterField");
  EXPECT_EQ(field->placeholderText(), "Search name or folder");
  EXPECT_EQ(field->accessibleName(), "Filter found repositories");
  // There is nothing to clear in an empty field, so the button is absent now and again after
  // clearing.
  EXPECT_EQ(visibleChild<QPushButton>(step.view.get(), "clearSearch"), nullptr);
  // Ctrl+F moves the focus into the field.
  QTest::keyClick(step.view.get(), Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(testing::waitQuietly([&] { return field->hasFocus(); }, "the field to take the keyboard"));
  QTest::keyClicks(field, "ap");
  // Each key sends the whole text so far, "a" and then "ap", not just the new letter, so the host
  // can replace its filter without remembering the last one.
  EXPECT_EQ(step.host.sent, (QList<Intent>{Intent::filter("a"), Intent::filter("ap")}));
  EXPECT_EQ(shownTexts(*step.view, "rowName"), QStringList{"api"});
  step.host.sent.clear();
  testing::click(step.button("clearSearch"));
  // Clearing sends one empty filter, not one intent per deleted letter.
  EXPECT_EQ(step.host.sent, QList<Intent>{Intent::filter("")});
  EXPECT_EQ(field->text(), "");
  // The click went to the button, which then disappears; the focus has to stay in the field so
  // that typing can go on.
  EXPECT_TRUE(field->hasFocus());
  EXPECT_EQ(visibleChild<QPushButton>(step.view.get(), "clearSearch"), nullptr);
}

TEST(OnboardingFindViewTest, ANonEditableSnapshotDisablesEverySender) {
  OnboardingDraft saving = OnboardingSampleDrafts::withIssues();
  // Starts a save, during which the draft must not change. The returned value is not needed, only
  // the state it leaves behind.
  saving.prepareFinish();
  FindStep step(saving);
  for (const char* name : {"addFolders", "removeSource", "continueSource"}) {
    // Names such as "removeSource" occur once per root, so all the shown buttons of a name are
    // checked.
    for (QPushButton* button : shownChildren<QPushButton>(*step.view, name)) {
      EXPECT_FALSE(button->isEnabled()) << name;
    }
  }
  EXPECT_FALSE(step.view->findChild<QLineEdit*>("filterField")->isEnabled());
  // The texts stay.
  EXPECT_EQ(shownTexts(*step.view, "foundCount"), QStringList{"4 found"});
}

// Follows widgets by pointer: a card or row that was rebuilt would close the details the user had
// opened.
TEST(OnboardingFindViewTest, CardsAndRowsAndTheirOpenDetailsStayAcrossSnapshots) {
  FindStep step(OnboardingSampleDrafts::withIssues());
  // Finds the first row that shows a details block, which is the repository that failed to open.
  // It is called again after the redraw to see whether the same widget is still there.
  auto failedRow = [&] {
    for (auto* label : shownChildren<QWidget>(*step.view, "rowLabel")) {
      if (auto* details = visibleChild<QWidget>(label, "details")) return details;
    }
    // A lambda needs one return type, so the null is cast to match the QWidget* returned above.
    return static_cast<QWidget*>(nullptr);
  };
  QWidget* details = failedRow();
  ASSERT_NE(details, nullptr);
  testing::click(details->findChild<QToolButton*>("disclosureToggle"));
  QWidget* card = visibleChild<QWidget>(step.view.get(), "sourceCard");
  // A new search root and a new snapshot: the old card and the open details stay.
  step.host.draft.addRoot("/home/ada/more");
  // The draft was changed directly and not through an intent, so the host has to be told to
  // redraw.
  step.host.redraw();
  EXPECT_EQ(visibleChild<QWidget>(step.view.get(), "sourceCard"), card);
  EXPECT_EQ(failedRow(), details);
  // Readable only while the details are open, so this also shows that they were not closed.
  EXPECT_EQ(shownTexts(*details, "detailsText"),
            QStringList{"fatal: not a git repository (or any of the parent directories): .git"});
  // The sample's two roots and the one just added.
  EXPECT_EQ(shownTexts(*step.view, "sourceStatus").size(), 3);
}

// Runs every sample of the whole onboarding through this step, also those made with other steps in
// mind.
TEST(OnboardingFindViewTest, EveryStateFitsTheWindowAndReadsInBothAppearances) {
  for (const OnboardingSampleDraft& sample : OnboardingSampleDrafts::all()) {
    SCOPED_TRACE(sample.phase.toStdString());
    FindStep step(sample.draft);
    testing::expectFitsAndReads(*step.view);
  }
}

}  // namespace
}  // namespace orvane
