// The setup window over the host: which step it shows, what is enabled, and
// that every control of every step reaches the host. The services are
// scripted here; a whole setup over the built engine is in the live test.

#include "app/ui/setup/onboarding_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "app/ui/setup/onboarding_coordinator.h"
#include "app/ui/setup/onboarding_find_view.h"
#include "app/ui/setup/onboarding_review_view.h"
#include "app/ui/setup/onboarding_safety_view.h"
#include "app/ui/setup/onboarding_selection_step.h"
#include "app/ui/setup/setup_widgets.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/core/setup/onboarding_values.h"
#include "tests/app/ui/app_model_fixture.h"
#include "tests/app/ui/setup/scripted_onboarding_services.h"
#include "tests/app/ui/setup/setup_view_checks.h"
#include "tests/app/ui/view_fixture.h"

namespace orvane {
namespace {

using Step = OnboardingCoordinator::Step;
using testing::click;
using testing::repo;
using testing::ScriptedReads;
using testing::shownTexts;
using testing::waitUntil;

/// The window over a host whose reads, saves and review answers the test drives.
struct ScriptedSetup {
  // Wires the host to the scripted services and lays out the window over it. Folder requests are
  // queued in choices, and requests to open a folder, the menu or the repairs leave a word in
  // calls, so a test can see what was asked. The lambdas capture this, which ties the object to
  // the place where it was built.
  ScriptedSetup() {
    host = std::make_unique<OnboardingCoordinator>(OnboardingHostServices{
        .reads = reads,
        .commits = commits,
        .reviews = reviews,
        .settings = [] { return OnboardingSettings("1", {"watched"}); },
        .watchedRepositories = {},
        .chooseFolders = [this](OnboardingHostServices::FolderChoice done) { choices.append(done); },
        .openFolder = [this](const QString& path) { calls << "open " + path; },
        .openMenu = [this] { calls << "menu"; },
        .reviewRepairs =
            [this](const QList<OnboardingReview>& asked) { calls << QString("repair %1").arg(asked.size()); },
        .buildSnapshot = [this](const OnboardingDraft& draft,
                                const QString& filter) { return snapshots->build(draft, filter); },
    });
    QObject::connect(host.get(), &OnboardingCoordinator::closed, [this] { closed = true; });
    window = std::make_unique<OnboardingWindow>(*host);
    testing::layOut(*window, {660, 500});
  }

  /// Chooses `folders` in the folder chooser the last control asked for.
  void choose(const QStringList& folders) {
    ASSERT_FALSE(choices.isEmpty()) << "no folder chooser was asked for";
    // takeLast removes the request before answering it, so the size of choices is the number of
    // requests still waiting.
    choices.takeLast()(folders);
  }
  /// /src finds `ids` ("watched" is watched already); /locked has one
  /// folder it cannot read.
  void search(const QStringList& ids = {"a", "b", "watched"}) {
    // Two folders give two reads to script. The one of /locked reports an issue and still
    // finishes, so the setup has both finds and something to repair.
    click(control("addFolders"));
    choose({"/src", "/locked"});
    ScriptedReads::send(reads->of("/locked"), OnboardingIssue{"/locked/private", "Permission denied"});
    ScriptedReads::send(reads->of("/locked"), OnboardingEvent::Finished{}, true);
    for (const QString& id : ids) ScriptedReads::send(reads->of("/src"), repo(id));
    ScriptedReads::send(reads->of("/src"), OnboardingEvent::Finished{}, true);
    // The list is filled from a snapshot and not by the reads directly, so the search counts as
    // over only once the rows are there.
    waitUntil([this, ids] { return shownTexts(*window, "rowName").size() == ids.size(); },
              "the finds on screen");
  }
  /// Releases held snapshot builds until the one on screen is of the draft
  /// and the filter as they are now.
  void releaseSnapshots() {
    // The condition does the releasing itself, since letting one build go can be followed by
    // another. It holds when revision and filter match the host's and no build is held, so an
    // older snapshot is not left waiting to land.
    waitUntil(
        [this] {
          snapshots->release();
          const auto& shown = host->snapshot();
          return shown && shown->revision == host->draft().revision() &&
                 shown->filter == host->filter() && snapshots->held.isEmpty();
        },
        "the current snapshot on screen");
  }
  /// The choose step's box of row `id`.
  QCheckBox* watchBox(const QString& id) const {
    // Rows are matched by the name they show. Without a match the test fails but runs on, so a
    // caller must check for null before using the box.
    for (auto* row : testing::shownChildren<QWidget>(*window->currentStep(), "editableRow")) {
      if (shownTexts(*row, "rowName") == QStringList{id}) {
        return row->findChild<QCheckBox*>("watchRepository");
      }
    }
    ADD_FAILURE() << "no box of " << id.toStdString();
    return nullptr;
  }
  // Gives null for an unknown id without recording a failure. The conditions given to waitUntil
  // call it afresh on each poll, so they see the draft as it is then.
  const OnboardingRow* row(const QString& id) const {
    for (const OnboardingRow& row : host->draft().repositories()) {
      if (row.id() == id) return &row;
    }
    return nullptr;
  }
  /// The shown control named `name` on the step shown now; fails without one.
  template <typename T = QAbstractButton>
  T* control(const QString& name) const {
    // Looks in the current step alone, so a control of the same name on another step is not found.
    // The failure does not stop the test, and null goes back to the caller.
    T* found = testing::visibleChild<T>(window->currentStep(), name);
    EXPECT_NE(found, nullptr) << "no " << name.toStdString() << " on the step shown";
    return found;
  }
  // Asks the same as control but records no failure, for a widget that may rightly be absent.
  bool shown(const QString& name) const {
    return testing::visibleChild<QWidget>(window->currentStep(), name) != nullptr;
  }
  /// The card or box named `name` of repository `id` on the step shown now.
  QWidget* entryOf(const QString& name, const QString& id) const {
    // Several cards or boxes share one object name, so the repository name each one shows tells
    // them apart.
    for (QWidget* entry : testing::shownChildren<QWidget>(*window->currentStep(), name)) {
      if (shownTexts(*entry, "repositoryName") == QStringList{id}) return entry;
    }
    ADD_FAILURE() << "no " << name.toStdString() << " of " << id.toStdString();
    return nullptr;
  }

  // The host holds the same scripted objects as the fixture, so a test can reach into them to send
  // events, hold work back or count requests.
  std::shared_ptr<ScriptedReads> reads = std::make_shared<ScriptedReads>();
  std::shared_ptr<testing::ScriptedCommits> commits = std::make_shared<testing::ScriptedCommits>();
  std::shared_ptr<testing::ScriptedReviews> reviews = std::make_shared<testing::ScriptedReviews>();
  std::shared_ptr<testing::ScriptedSnapshots> snapshots =
      std::make_shared<testing::ScriptedSnapshots>();
  QList<OnboardingHostServices::FolderChoice> choices;
  QStringList calls;
  bool closed = false;
  std::unique_ptr<OnboardingCoordinator> host;
  // Declared after the host and so destroyed before it, as the window was built over that object.
  std::unique_ptr<OnboardingWindow> window;
};

TEST(OnboardingWindowTest, ShowsEachStepItsWayAndOnlyTheEditedSetupCanBeChanged) {
  ScriptedSetup setup;
  setup.search();
  struct Expected {
    Step step;
    const char* titleName;
    QString title;
    QStringList buttons;  // the footer's, leading to trailing
  };
  const QList<Expected> steps{
      {Step::Find, "screenTitle", "Find your repositories", {"Cancel setup", "Next"}},
      {Step::Choose, "screenTitle", "Choose what to watch", {"Cancel setup", "Back", "Next"}},
      {Step::Safety, "stepTitle", "Keep your work safe", {"Cancel setup", "Back", "Next"}},
      {Step::Findings, "stepTitle", "A few things to check", {"Cancel setup", "Back", "Next"}},
      {Step::Done, "stepTitle", "Ready to watch", {"Cancel setup", "Back", "Finish"}},
  };
  // Runs once while editing and once while saving. Titles and buttons must be the same both times,
  // and just the enabled state differs.
  const auto expectSteps = [&](bool editing) {
    for (const Expected& expected : steps) {
      SCOPED_TRACE(expected.title.toStdString());
      setup.host->showStep(expected.step);
      EXPECT_EQ(shownTexts(*setup.window, expected.titleName), QStringList{expected.title});
      QWidget* footer = setup.control<QWidget>("stepFooter");
      ASSERT_NE(footer, nullptr);
      QStringList buttons;
      for (QPushButton* button : testing::shownChildren<QPushButton>(*footer, {})) {
        buttons.append(button->text());
        EXPECT_EQ(button->isEnabled(), editing) << button->text().toStdString();
      }
      EXPECT_EQ(buttons, expected.buttons);
      // The comparisons rest on the order of the steps in the enum. Find and Choose take the first
      // branch, Safety and Findings the second, and Done neither, so for Done the footer alone is
      // checked.
      if (expected.step <= Step::Choose) {
        EXPECT_EQ(setup.control<QLineEdit>("filterField")->isEnabled(), editing);
        EXPECT_EQ(setup.control("addFolders")->isEnabled(), editing);
      } else if (expected.step <= Step::Findings) {
        EXPECT_EQ(setup.window->currentStep()->isEnabled(), editing);
      }
    }
  };
  {
    SCOPED_TRACE("editing");
    expectSteps(true);
    for (const Expected& expected : steps) {
      setup.host->showStep(expected.step);
      testing::expectFitsAndReads(*setup.window);
    }
  }
  // A held save does not end by itself, so the saving phase lasts long enough to visit all five
  // steps.
  setup.commits->hold = true;
  setup.host->finish();
  ASSERT_EQ(setup.host->draft().phase(), OnboardingPhase::Saving);
  // The draft changes phase at once, but the window follows the snapshot, so looking earlier could
  // still find the editing state.
  waitUntil([&] { return setup.host->snapshot()->revision == setup.host->draft().revision(); },
            "the snapshot of the saving setup");
  {
    SCOPED_TRACE("saving");
    expectSteps(false);
    // The pass above left the window on Done, so the text is looked for there.
    EXPECT_EQ(shownTexts(*setup.window, "savingText"), QStringList{"Saving your selection…"});
  }

  // Lets the held save end. The window must then change its title and buttons without another
  // showStep.
  setup.commits->end();
  waitUntil([&] { return setup.host->draft().phase() == OnboardingPhase::Saved; }, "the save");
  EXPECT_EQ(shownTexts(*setup.window, "stepTitle"), QStringList{"You\u2019re ready"});
  EXPECT_TRUE(setup.control("done")->isEnabled());
  EXPECT_FALSE(setup.shown("cancelSetup"));
  // The smallest size must not fall below 660 by 500, the size at which the fixture laid the
  // window out and the steps were checked to fit.
  EXPECT_GE(setup.window->minimumWidth(), 660);
  EXPECT_GE(setup.window->minimumHeight(), 500);
}

TEST(OnboardingWindowTest, TheFindAndChooseStepsSendTheirIntentsAndMoveOnByKey) {
  ScriptedSetup setup;
  setup.search();
  // The search answered its own request for folders, so none is left waiting.
  EXPECT_EQ(setup.choices.size(), 0);
  auto* field = setup.control<QLineEdit>("filterField");
  QTest::keyClicks(field, "b");
  EXPECT_EQ(setup.host->filter(), "b");
  // The host's filter changes with the key press, while the list follows with a later snapshot.
  waitUntil([&] { return shownTexts(*setup.window, "rowName") == QStringList{"b"}; },
            "the filtered list");
  click(setup.control("clearSearch"));
  EXPECT_EQ(setup.host->filter(), "");

  // Return in the field goes on, as the default button does.
  QTest::keyClick(field, Qt::Key_Return);
  ASSERT_EQ(setup.host->step(), Step::Choose);
  auto* chooseStep = qobject_cast<OnboardingSelectionStep*>(setup.window->currentStep());
  ASSERT_NE(chooseStep, nullptr);
  EXPECT_NE(qobject_cast<OnboardingReviewView*>(chooseStep->screen()), nullptr);
  // The rows must be there before the loop below, which looks through them once and does not wait.
  waitUntil([&] { return shownTexts(*setup.window, "rowName").size() == 3; }, "the choose list");
  QCheckBox* watchA = nullptr;
  for (auto* row : testing::shownChildren<QWidget>(*chooseStep, "editableRow")) {
    if (shownTexts(*row, "rowName") == QStringList{"a"}) watchA = row->findChild<QCheckBox*>("watchRepository");
  }
  ASSERT_NE(watchA, nullptr);
  click(watchA);
  EXPECT_FALSE(setup.host->draft().selectedIDs().contains("a"));
  // The filter is empty again, so row a is listed and the choice just cleared comes back.
  click(setup.control("selectAllVisible"));
  EXPECT_TRUE(setup.host->draft().selectedIDs().contains("a"));
  // The folder group starts folded and control finds shown widgets only, so it must be opened
  // before watchParent can be clicked.
  click(setup.window->currentStep()->findChild<setup::DisclosureGroup*>("searchFolders")->toggle());
  click(setup.control<QCheckBox>("watchParent"));
  EXPECT_FALSE(setup.host->draft().roots().first().watchForNewRepositories);

  click(setup.control("back"));
  EXPECT_EQ(setup.host->step(), Step::Find);
  click(setup.control("next"));
  EXPECT_EQ(setup.host->step(), Step::Choose);
  click(setup.control("next"));
  EXPECT_EQ(setup.host->step(), Step::Safety);
  setup.host->showStep(Step::Find);
  // Escape goes to the text field first and must still cancel the setup. The host signals closed,
  // the draft ends in its closed phase and the window hides.
  QTest::keyClick(setup.control<QLineEdit>("filterField"), Qt::Key_Escape);
  EXPECT_TRUE(setup.closed);
  EXPECT_EQ(setup.host->draft().phase(), OnboardingPhase::Closed);
  EXPECT_FALSE(setup.window->isVisible());
}

TEST(OnboardingWindowTest, TheBulkBarActsOnlyOnTheRowsListedForTheTextInTheField) {
  ScriptedSetup setup;
  // The repository "watched" is found too but is missing from the selected ids below, because it
  // is watched already and not a new choice.
  setup.search({"alpha1", "alpha2", "beta1", "beta2", "watched"});
  setup.host->showStep(Step::Choose);
  auto* field = setup.control<QLineEdit>("filterField");
  QAbstractButton* none = setup.control("selectNoneVisible");
  const auto selected = [&] {
    QStringList ids = setup.host->draft().selectedIDs().values();
    ids.sort();
    return ids;
  };

  // While the list on screen is for another text, the bar does nothing.
  setup.snapshots->hold = true;
  QTest::keyClicks(field, "alpha");
  EXPECT_EQ(setup.host->filter(), "alpha");
  // The host already filters by "alpha", while the rows on screen are still those of the empty
  // filter. Acting now would clear rows the new text no longer lists.
  EXPECT_FALSE(none->isEnabled());
  click(none);
  EXPECT_EQ(selected(), (QStringList{"alpha1", "alpha2", "beta1", "beta2"}));
  setup.releaseSnapshots();
  EXPECT_EQ(shownTexts(*setup.window, "rowName"), (QStringList{"alpha1", "alpha2"}));
  ASSERT_TRUE(none->isEnabled());
  click(none);
  // The beta rows were not listed under "alpha", so they keep their choice.
  EXPECT_EQ(selected(), (QStringList{"beta1", "beta2"}));

  // "Clear search" empties the field at once: typing starts afresh.
  click(setup.control("clearSearch"));
  EXPECT_EQ(field->text(), "");
  QTest::keyClicks(field, "1");
  // Had the old text still been in the field, the key would have made it "alpha1".
  EXPECT_EQ(field->text(), "1");
  EXPECT_EQ(setup.host->filter(), "1");
  EXPECT_FALSE(none->isEnabled());
  setup.releaseSnapshots();
  EXPECT_EQ(shownTexts(*setup.window, "rowName"), (QStringList{"alpha1", "beta1"}));
  // alpha1 lost its choice earlier, so this takes beta1 alone out of the remaining two.
  click(none);
  EXPECT_EQ(selected(), QStringList{"beta2"});
}

TEST(OnboardingWindowTest, AClickedBoxStaysAsClickedWhileAnOlderSnapshotLands) {
  ScriptedSetup setup;
  setup.search();
  setup.host->showStep(Step::Choose);
  // Holding the builds lets the test decide when each snapshot lands relative to the click.
  setup.snapshots->hold = true;
  // A check ends: a snapshot of that draft is being built when the user clicks.
  const OnboardingInspection done{{OnboardingBranch{QString("main"), 0}}, true, {}};
  ScriptedReads::send(setup.reads->of("a"), done, true);
  waitUntil([&] { return setup.snapshots->held.size() == 1; }, "the build after the check");
  QCheckBox* box = setup.watchBox("b");
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->isChecked());
  // The draft is now newer than the held build, in which b is still chosen.
  click(box);
  ASSERT_FALSE(setup.host->draft().selectedIDs().contains("b"));

  setup.snapshots->release();  // the older one lands and is not shown
  // The older build has been let go, so the one held now is the build that knows of the click.
  waitUntil([&] { return setup.snapshots->held.size() == 1; }, "the build after the click");
  // Showing the older snapshot would have checked the box again under the user's hand.
  EXPECT_FALSE(box->isChecked());
  setup.releaseSnapshots();
  // The row keeps its widget across snapshots, so the pointer taken before the click is still the
  // box on screen.
  EXPECT_EQ(setup.watchBox("b"), box);
  EXPECT_FALSE(box->isChecked());
}

TEST(OnboardingWindowTest, StepsThreeToFiveCallTheHostAndKeepTheirWidgetsAcrossSteps) {
  ScriptedSetup setup;
  setup.search();
  // This finding gives repository a something to resolve and a review to queue. Its id "m" returns
  // as the end of the queue button's name below.
  const OnboardingFinding merged{"m", OnboardingFindingKind::Cleanup, "done", "Merged", {}, false};
  ScriptedReads::send(setup.reads->of("a"), OnboardingInspection{{}, true, {merged}}, true);
  waitUntil([&] { return setup.row("a")->check == OnboardingCheckStatus::Complete; }, "a's check");
  // The one watched already is checked next, and frees its place.
  ScriptedReads::send(setup.reads->of("watched"), OnboardingInspection{{}, true, {}}, true);
  waitUntil([&] { return setup.row("watched")->check == OnboardingCheckStatus::Complete; },
            "the check of the one watched already");
  setup.host->showStep(Step::Safety);

  // Safety: the production flag, and a card that stays open across steps.
  click(setup.entryOf("safetyCard", "a")->findChild<QCheckBox*>("production"));
  EXPECT_TRUE(setup.host->draft().policies().value("a").production);
  // The pointer is kept to compare with the card found after leaving this step and coming back.
  auto* card = qobject_cast<OnboardingSafetyRepositoryView*>(setup.entryOf("safetyCard", "a"));
  ASSERT_NE(card, nullptr);
  click(card->findChild<QPushButton*>("customize"));
  // Return is pressed on the card itself and not on a button, and must still move the step on.
  QTest::keyClick(card, Qt::Key_Return);
  ASSERT_EQ(setup.host->step(), Step::Findings);

  // Findings: "Check again" starts a new inspection; the review's
  // availability is asked for and shown, and the review is queued.
  QWidget* box = setup.entryOf("repositoryBox", "a");
  ASSERT_NE(box, nullptr);
  click(testing::visibleChild<QAbstractButton>(box, "resolveFinding"));
  // Opening the finding is enough to ask whether a review is available; the request stays
  // unanswered for now.
  ASSERT_EQ(setup.reviews->asked.size(), 1);
  // Counting before the click shows that exactly one new read starts, and last() then names what
  // it reads.
  const qsizetype readsBefore = setup.reads->reads.size();
  click(testing::visibleChild<QAbstractButton>(box, "checkAgain"));
  ASSERT_EQ(setup.reads->reads.size(), readsBefore + 1);
  EXPECT_EQ(setup.reads->reads.last().what, "a");
  // The second check reports the same finding, so there is still a review to queue afterwards.
  ScriptedReads::send(setup.reads->of("a"), OnboardingInspection{{}, true, {merged}}, true);
  waitUntil([&] { return setup.row("a")->check == OnboardingCheckStatus::Complete; },
            "a's second check");
  // Asked again for the draft as it is now.
  ASSERT_GT(setup.reviews->asked.size(), 1);
  // The newest request sits at index size - 1 and belongs to the present draft, so that one gets
  // the answer.
  setup.reviews->answer(setup.reviews->asked.size() - 1, OnboardingReviewAvailability::available(false));
  QAbstractButton* queue = testing::visibleChild<QAbstractButton>(box, "onboarding.queue.a.m");
  ASSERT_NE(queue, nullptr);
  // The button is enabled only once the answer has reached the screen, and a click before that
  // would queue nothing.
  waitUntil([&] { return queue->isEnabled(); }, "the review's answer on screen");
  click(queue);
  EXPECT_EQ(setup.host->draft().reviews().size(), 1);

  // The folder that could not be read: open it, choose another, search it
  // again, remove it; ignoring writes the host's dismissals.
  const auto guidance = [&] {
    click(setup.control("resolveIssue"));
    return setup.control<QWidget>("issueGuidance");
  };
  click(testing::visibleChild<QAbstractButton>(guidance(), "openFolder"));
  EXPECT_EQ(setup.calls, QStringList{"open /locked"});
  click(testing::visibleChild<QAbstractButton>(setup.control<QWidget>("issueGuidance"), "chooseFolder"));
  EXPECT_EQ(setup.choices.size(), 1);
  // An empty list is a chooser left without a choice. The guidance must survive it, since the next
  // click looks for it again.
  setup.choose({});
  click(testing::visibleChild<QAbstractButton>(setup.control<QWidget>("issueGuidance"), "checkSource"));
  // Checking the source starts a new read of the folder, which the test has to feed and end like
  // the first.
  EXPECT_EQ(setup.reads->reads.last().what, "/locked");
  // Two issues this time, so that ignoring one leaves another whose guidance can still be opened.
  for (const QString folder : {"/locked/private", "/locked/other"}) {
    ScriptedReads::send(setup.reads->of("/locked"), OnboardingIssue{folder, "Permission denied"});
  }
  ScriptedReads::send(setup.reads->of("/locked"), OnboardingEvent::Finished{}, true);
  waitUntil([&] { return shownTexts(*setup.window, "ignoreIssue").size() == 2; },
            "the issues found again");
  click(setup.control("ignoreIssue"));
  EXPECT_FALSE(setup.host->sourceDismissals() == OnboardingSourceIssueDismissals());
  // guidance() opens the issue that was not ignored. Removing its source takes /locked out of the
  // two roots and leaves /src.
  click(testing::visibleChild<QAbstractButton>(guidance(), "removeSource"));
  ASSERT_EQ(setup.host->draft().roots().size(), 1);
  EXPECT_EQ(setup.host->draft().roots().first().path, "/src");

  // Back on the safety step the card is the same and still open.
  click(setup.control("back"));
  EXPECT_EQ(setup.entryOf("safetyCard", "a"), card);
  EXPECT_TRUE(card->isCustomizing());

  // Done: save, then the repairs asked for, the menu and closing.
  setup.host->showStep(Step::Done);
  click(setup.control("finish"));
  // The save ends later than the click, and the repairs and the menu are offered on the saved
  // step, so the test waits for its done button.
  waitUntil([&] { return setup.shown("done"); }, "the saved step");
  ASSERT_EQ(setup.commits->finishes.size(), 1);
  click(setup.control("reviewRepairs"));
  click(setup.control("openMenu"));
  // The first entry is the folder opened earlier, so mid(1) skips it. The 1 in "repair 1" is the
  // one review queued above.
  EXPECT_EQ(setup.calls.mid(1), (QStringList{"repair 1", "menu"}));
  // With the setup saved there is no further step, so Return closes the window as finished.
  QTest::keyClick(setup.control<QWidget>("stepTitle"), Qt::Key_Return);
  EXPECT_TRUE(setup.closed);
  EXPECT_FALSE(setup.window->isVisible());
}

}  // namespace
}  // namespace orvane
