/*
 * Drives the findings step of setup through its widgets and checks what it shows and what it hands
 * its host. FindingsStep plays that host: it owns the draft, the dismissals and the review
 * answers, passes them to the view, and records the callbacks the view makes. An intent or a
 * changed dismissal alters the host's state and is followed by a redraw, so a click runs the full
 * circle back to the screen. A test that changes the draft or the dismissals itself has to call
 * redraw() before the view can show it. Review answers come from the test through answer(), and
 * only after the view has asked for one.
 */
#include "app/ui/setup/onboarding_problems_view.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "app/ui/activity_indicator.h"
#include "app/ui/setup/onboarding_sample_drafts.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/ui/setup/setup_view_checks.h"
#include "tests/app/ui/view_fixture.h"

namespace orvane {
namespace {

using testing::click;
using testing::kApi;
using testing::kTools;
using testing::layOut;
using testing::shownChildren;
using testing::shownTexts;
using testing::visibleChild;


/// The step over a draft, recording what it hands the host; intents reach
/// the draft as the host would apply them, with the recorded answers.
struct FindingsStep {
  // Takes the draft by value, so a test can prepare one and keep its own copy. The callbacks below
  // capture this, so a step must stay where it was built and not be copied or moved.
  explicit FindingsStep(OnboardingDraft start = OnboardingSampleDrafts::withIssues())
      : draft(std::move(start)) {
    // Plain requests land in calls as a word and its argument, such as "check " and a repository
    // id, so one list comparison checks both what was asked and in which order.
    OnboardingProblemActions actions{
        [this](const OnboardingReview& review) { requests.append(review); },
        [this](const OnboardingProblemIntent& intent) {
          // Recorded before it is applied, so intents.last() is the one just clicked even if the
          // redraw below makes the view call back again.
          intents.append(intent);
          // The review is looked up and its current status worked out from the draft as it stands
          // before the intent changes it. After the change the old answer may no longer count.
          intent.apply(draft, OnboardingReviewStatus::current(statuses, reviewOf(intent), draft));
          redraw();
        },
        [this](const QString& id) { calls << "check " + id; },
        [this](const OnboardingScope& scope) { calls << "checkSource " + scope.rootID().toString(); },
        [this](const OnboardingScope& scope) { calls << "remove " + scope.rootID().toString(); },
        [this] { calls << "addFolders"; },
        [this](const QString& path) { calls << "open " + path; }};
    view = std::make_unique<OnboardingProblemsView>(
        draft,
        OnboardingDismissalsBinding{[this] { return dismissals; },
                                    [this](const OnboardingSourceIssueDismissals& changed) {
                                      // The new value has to be stored before the redraw, because
                                      // the view reads the dismissals back through the getter
                                      // above.
                                      dismissals = changed;
                                      ++writes;
                                      redraw();
                                    }},
        context, statuses, actions, [this] { calls << "back"; }, [this] { calls << "next"; },
        [this] { calls << "cancel"; });
    // The fixed size matters to the scrolling test, which needs the page to be taller than its
    // viewport.
    layOut(*view, {660, 500});
  }
  // Finds the review an intent refers to by repository id and then finding id, in the draft as it
  // is now. The view hands over ids only, so the host has to work the review out again.
  OnboardingReview reviewOf(const OnboardingProblemIntent& intent) const {
    for (const OnboardingRow& row : draft.repositories()) {
      // A repository without an inspection has no findings to search, and the test for it must
      // come before the dereference below.
      if (row.id() != intent.repositoryID || !row.inspection) continue;
      for (const OnboardingFinding& finding : row.inspection->findings) {
        if (finding.id == intent.findingID) {
          // A finding can be without a review, for instance when the policy refuses it. The search
          // then goes on and ends in the empty review below.
          if (auto review = OnboardingProblemState(draft, row, finding).review) return *review;
        }
      }
    }
    // An intent that has no review behind it still needs a value for the status lookup, so this is
    // a default one.
    return {};
  }
  void redraw() { view->display(draft, context, statuses); }
  // Answers the latest request, so the view must have made at least one. The status is tied to the
  // draft as it is now, and earlier answers stay in the list, which lets a test send two answers
  // for one request.
  void answer(const OnboardingReviewAvailability& availability) {
    statuses.append(OnboardingReviewStatus(draft, requests.last(), availability));
    redraw();
  }
  // Picks a box by the path it shows, which in the sample drafts equals the repository id. Gives
  // null when no shown box has that path, as for a repository that is not selected.
  QWidget* box(const QString& id) const {
    for (auto* box : shownChildren<QWidget>(*view, "repositoryBox")) {
      if (shownTexts(*box, "repositoryPath") == QStringList{id}) return box;
    }
    return nullptr;
  }
  /// The row of finding `id` in the box of `repository`.
  OnboardingProblemRow* finding(const QString& repository, int index) const {
    // The repository must have a box, since the result of box() is dereferenced unchecked. An
    // index past the last finding gives null instead of failing.
    return shownChildren<OnboardingProblemRow>(*box(repository), "findingRow").value(index);
  }

  OnboardingDraft draft;
  // The message given for kTools is the "Shared." that the first test expects in that repository's
  // box.
  OnboardingScreenContext context{"Reads with your own access.", {{kTools, "Shared."}}};
  OnboardingSourceIssueDismissals dismissals;
  // Kept in the order the answers came, since the later of two answers has to win.
  QList<OnboardingReviewStatus> statuses;
  QList<OnboardingReview> requests;
  QList<OnboardingProblemIntent> intents;
  QStringList calls;
  // Counts the times the view hands dismissals back. A test that changes dismissals directly does
  // not raise it.
  int writes = 0;
  // Declared last, so it is destroyed first, while the members its callbacks refer to still exist.
  std::unique_ptr<OnboardingProblemsView> view;
};

TEST(OnboardingProblemsViewTest, ListsTheChosenRepositoriesChecksAndTheUnreadableFolders) {
  // The default draft brings all three check results at once: one complete, one failed and one
  // still running.
  FindingsStep step;
  // The watched website gets no box; the others show their check.
  EXPECT_EQ(shownTexts(*step.view, "repositoryName"),
            (QStringList{"api", "internal-tools", "deployment-orchestration-service"}));
  // These follow the order of the names above, so the failed check belongs to internal-tools and
  // the running one to the deployment service.
  EXPECT_EQ(shownTexts(*step.view, "checkText"),
            (QStringList{"Check complete", "Check failed · You can continue",
                         "Checking… · You can continue"}));
  EXPECT_EQ(shownTexts(*step.box(kTools), "checkFailed"),
            QStringList{"This repository could not be checked. You can still finish setup."});
  EXPECT_EQ(shownTexts(*step.box(kTools), "repositoryMessage"), QStringList{"Shared."});
  // A check running: a spinner and no "Check again".
  QWidget* checking = step.box("/home/ada/clients/northwind-traders/platform-services/"
                               "release-engineering/deployment-orchestration-service");
  EXPECT_NE(visibleChild<ActivityIndicator>(checking, "checkSpinner"), nullptr);
  EXPECT_EQ(visibleChild<QPushButton>(checking, "checkRepository"), nullptr);
  // The list covers the whole view, so it also proves that the repositories whose check failed or
  // still runs show no finding.
  EXPECT_EQ(shownTexts(*step.view, "findingMessage"),
            (QStringList{"The branch feature-1 is merged and pushed.",
                         "The branch feature-2 has no upstream."}));
  EXPECT_EQ(shownTexts(*step.view, "issuePath"), QStringList{"/home/ada/src/private"});
  EXPECT_TRUE(shownTexts(*step.view, "nothingSelected").isEmpty());
  click(visibleChild<QPushButton>(step.box(kApi), "checkRepository"));
  click(visibleChild<QPushButton>(step.view.get(), "next"));
  // Compared as a whole, so neither click may have set off anything further.
  EXPECT_EQ(step.calls, (QStringList{"check " + kApi, "next"}));

  // Goes to the draft directly and not through the view, so the redraw is needed for the boxes to
  // go.
  step.draft.setSelected(step.draft.selectedIDs().values(), false);
  step.redraw();
  EXPECT_TRUE(shownTexts(*step.view, "repositoryName").isEmpty());
  EXPECT_EQ(shownTexts(*step.view, "nothingSelected"),
            QStringList{"No repositories selected. You can set up later."});
  // The folder issue stays: it belongs to the search, not to a repository.
  EXPECT_EQ(shownTexts(*step.view, "issuePath"), QStringList{"/home/ada/src/private"});
}

TEST(OnboardingProblemsViewTest, AFolderIssueIsIgnoredForThisSetupAndResolvedAgainstItsRoot) {
  FindingsStep step;
  // The id is what removing or checking a source is expected to pass on, so it is taken before
  // anything is clicked.
  const QUuid root = step.draft.roots().first().id;
  click(visibleChild<QPushButton>(step.view.get(), "resolveIssue"));
  click(visibleChild<QPushButton>(step.view.get(), "resolveIssue"));  // only opens
  // One text after two clicks: the second click neither closed the guidance nor added another.
  EXPECT_EQ(shownTexts(*step.view, "issueGuidanceText").size(), 1);
  click(visibleChild<QPushButton>(step.view.get(), "openFolder"));
  click(visibleChild<QPushButton>(step.view.get(), "chooseFolder"));
  click(visibleChild<QPushButton>(step.view.get(), "removeSource"));
  // The search root's folder opens, not the unreadable one.
  EXPECT_EQ(step.calls, (QStringList{"open /home/ada/src", "addFolders", "remove " + root.toString()}));

  // Ignoring goes through the dismissals binding and leaves calls alone, so the result is looked
  // up in the dismissals.
  click(visibleChild<QPushButton>(step.view.get(), "ignoreIssue"));
  // A dismissal is found by issue, root and session together, which is what limits it to this
  // setup run.
  EXPECT_TRUE(step.dismissals.contains(step.draft.roots().first().issues.first(), root,
                                       step.draft.session()));
  EXPECT_EQ(shownTexts(*step.view, "issueIgnored"), QStringList{"Ignored for this setup"});
  EXPECT_TRUE(shownTexts(*step.view, "issueGuidanceText").isEmpty());
  // An ignored issue keeps its entry and path. Only its guidance goes.
  EXPECT_EQ(shownTexts(*step.view, "issuePath"), QStringList{"/home/ada/src/private"});
  // Another setup run sees it again.
  OnboardingDraft other(step.draft.base(), QUuid::createUuid());
  EXPECT_FALSE(step.dismissals.contains(step.draft.roots().first().issues.first(), root,
                                        other.session()));
}

TEST(OnboardingProblemsViewTest, AFolderIssueKeepsItsEntryWhileMoreIssuesArrive) {
  FindingsStep step;
  const QUuid root = step.draft.roots().first().id;
  // Continuing the search gives a new job for the same root, and the issues below are received
  // under that job.
  const OnboardingJob again = *step.draft.continueSearch(OnboardingScope::root(root));
  ASSERT_TRUE(step.draft.receive({again, OnboardingIssue{"/home/ada/src/private", "denied"}}));
  step.redraw();
  // The pointer is kept to tell later whether the entry is still the same widget, not just one
  // that looks alike.
  QWidget* entry = shownChildren<QWidget>(*step.view, "folderIssue").value(0);
  ASSERT_NE(entry, nullptr);
  auto* details = entry->findChild<setup::DetailsDisclosure*>("details");
  click(details->toggle());
  auto* ignore = visibleChild<QPushButton>(entry, "ignoreIssue");
  // A widget gets the keyboard only in an active window, and activation can take a few turns of
  // the event loop, hence the wait below.
  step.view->activateWindow();
  ignore->setFocus();
  ASSERT_TRUE(testing::waitQuietly([&] { return ignore->hasFocus(); }, "the ignore button to take the keyboard"));

  ASSERT_TRUE(step.draft.receive({again, OnboardingIssue{"/home/ada/src/secret", "denied"}}));
  step.redraw();
  const QList<QWidget*> entries = shownChildren<QWidget>(*step.view, "folderIssue");
  ASSERT_EQ(entries.size(), 2);
  // The same widget must still be there. A rebuilt entry could show the same path, but the user
  // would lose the opened details and the keyboard focus.
  EXPECT_EQ(entries[0], entry);
  EXPECT_TRUE(details->isOpen());
  EXPECT_TRUE(ignore->hasFocus());
  EXPECT_EQ(shownTexts(*step.view, "issuePath"),
            (QStringList{"/home/ada/src/private", "/home/ada/src/secret"}));
  click(visibleChild<QPushButton>(entries[1], "ignoreIssue"));
  // The second entry's button must dismiss its own issue and not the first one in the list.
  EXPECT_TRUE(
      step.dismissals.contains({"/home/ada/src/secret", "denied"}, root, step.draft.session()));
}

TEST(OnboardingProblemsViewTest, CheckingAFolderAgainForgetsItsIgnoredIssuesFirst) {
  FindingsStep step;
  const QUuid root = step.draft.roots().first().id;
  // A copy, so it stays valid while the draft below starts a new search and receives further
  // events.
  const OnboardingIssue issue = step.draft.roots().first().issues.first();
  click(visibleChild<QPushButton>(step.view.get(), "resolveIssue"));
  auto* check = visibleChild<QPushButton>(step.view.get(), "checkSource");
  click(check);
  EXPECT_EQ(step.calls, QStringList{"checkSource " + root.toString()});
  // Nothing was ignored yet, but the view still hands the dismissals back once when a check is
  // asked for.
  EXPECT_EQ(step.writes, 1);
  // Ignored, then a new search of the root starts: its issues count again
  // and the guidance closes.
  step.dismissals.ignore(issue, root, step.draft.session());
  click(visibleChild<QPushButton>(step.view.get(), "resolveIssue"));
  // Started on the draft and not by a click, so the view learns of the new search only from the
  // redraw.
  const OnboardingJob search = *step.draft.continueSearch(OnboardingScope::root(root));
  step.draft.receive({search, OnboardingEvent::Payload(issue)});
  step.redraw();
  // The draft holds no dismissals, so the entry can only have gone through the binding's setter,
  // called by the view itself.
  EXPECT_FALSE(step.dismissals.contains(issue, root, step.draft.session()));
  EXPECT_TRUE(shownTexts(*step.view, "issueGuidanceText").isEmpty());
  click(visibleChild<QPushButton>(step.view.get(), "resolveIssue"));
  // While the root is searched, checking it again waits.
  EXPECT_FALSE(visibleChild<QPushButton>(step.view.get(), "checkSource")->isEnabled());
}

TEST(OnboardingProblemsViewTest, AFindingAsksForItsReviewOnceOpenAndAgainAfterEachChange) {
  FindingsStep step;
  OnboardingProblemRow* merged = step.finding(kApi, 0);
  ASSERT_NE(merged, nullptr);
  click(visibleChild<QPushButton>(merged, "resolveFinding"));
  // One request from the click alone: the test has not redrawn or answered anything yet.
  ASSERT_EQ(step.requests.size(), 1);
  // A copy, because requests grows later in the test.
  const OnboardingReview review = step.requests[0];
  EXPECT_EQ(review.kind, OnboardingReviewKind::Cleanup);
  EXPECT_EQ(shownTexts(*merged, "guidance"),
            QStringList{"After setup, review the clean worktree or branch. Its work must still be "
                        "pushed and merged before removal. Production repositories keep their "
                        "extra confirmation."});
  EXPECT_EQ(shownTexts(*merged, "findingTarget"), QStringList{"feature-1"});
  EXPECT_EQ(shownTexts(*merged, "checkingAvailabilityText"),
            QStringList{"Checking current access and protection…"});
  // The button's name is made of the repository id and the finding id, so two findings on the page
  // cannot be mixed up.
  const QString name = "onboarding.queue." + kApi + ".merged";
  auto* queue = visibleChild<QPushButton>(merged, name);
  ASSERT_NE(queue, nullptr);
  EXPECT_EQ(queue->text(), "Review removal after setup");
  EXPECT_EQ(queue->toolTip(), "Requests an individual review after saving; nothing is changed now.");
  // The button is there from the start but stays disabled until the host has answered.
  EXPECT_FALSE(queue->isEnabled());

  step.answer(OnboardingReviewAvailability::unavailable("The branch is checked out elsewhere."));
  EXPECT_EQ(shownTexts(*merged, "availability"), QStringList{"The branch is checked out elsewhere."});
  EXPECT_FALSE(queue->isEnabled());
  // The later of two answers for the same revision wins.
  step.answer(OnboardingReviewAvailability::available(true));
  EXPECT_EQ(shownTexts(*merged, "availabilityHint"),
            QStringList{"Review requires the repository name typed and a fresh state check."});
  EXPECT_TRUE(queue->isEnabled());
  // An answer changes the statuses and not the draft, so redrawing with it must not ask again.
  // Otherwise each answer would bring on the next request.
  EXPECT_EQ(step.requests.size(), 1);

  // The click runs the circle: the intent is recorded and applied to the draft, the step redraws,
  // and the view asks again because the draft has changed. That makes requests grow from 1 to 2
  // without a further click.
  click(queue);
  EXPECT_EQ(step.intents.last(), OnboardingProblemIntent::queueReview(kApi, "merged"));
  // Queuing changed the draft: a new request, the old answer no longer counts.
  EXPECT_EQ(step.requests.size(), 2);
  EXPECT_EQ(shownTexts(*merged, "reviewRequested"), QStringList{"Review requested after setup"});
  // The available answer is still in statuses, but it was given for the draft before the click.
  EXPECT_FALSE(queue->isEnabled());

  click(visibleChild<QPushButton>(merged, "resolveFinding"));  // closes, asks nothing
  EXPECT_EQ(step.requests.size(), 2);
  EXPECT_EQ(shownTexts(*merged, "reviewRequested"), QStringList{"Review requested after setup"});
  // Closing takes the guidance away but leaves the note about the requested review, checked just
  // above.
  EXPECT_TRUE(shownTexts(*merged, "guidance").isEmpty());
}

TEST(OnboardingProblemsViewTest, RequestingAReviewKeepsThePageStillUnderThePointer) {
  // The page scrolled so that the button sits in the middle, or at the
  // foot with the next control out of sight, as a user scrolls to it.
  for (const bool atTheFoot : {false, true}) {
    SCOPED_TRACE(atTheFoot ? "at the foot" : "in the middle");
    // A fresh step for each turn, since the click in the first one has already queued the review.
    FindingsStep step;
    OnboardingProblemRow* merged = step.finding(kApi, 0);
    ASSERT_NE(merged, nullptr);
    click(visibleChild<QPushButton>(merged, "resolveFinding"));
    // Without an answer the button would stay disabled and the click below would do nothing.
    step.answer(OnboardingReviewAvailability::available(false));
    auto* queue = visibleChild<QPushButton>(merged, "onboarding.queue." + kApi + ".merged");
    ASSERT_NE(queue, nullptr);
    ASSERT_TRUE(queue->isEnabled());
    QScrollArea* page = step.view->scrollArea();
    // The layout must have come to rest before scrolling, or the position would be worked out from
    // old sizes. The second settle lets the scrolling itself take effect.
    testing::settle();
    // The last argument is the margin kept above and below the button. Half the viewport's height
    // brings it to the middle, while 0 scrolls just far enough to show it at the edge.
    page->ensureWidgetVisible(queue, 0, atTheFoot ? 0 : page->viewport()->height() / 2);
    testing::settle();
    // On a page that had not scrolled, the comparisons below would not test that the scroll
    // position is kept.
    ASSERT_GT(page->verticalScrollBar()->value(), 0);
    // Where things are on screen, around and below the button.
    const QList<QWidget*> around{queue, visibleChild<QPushButton>(merged, "checkAgain"),
                                 visibleChild<QPushButton>(merged, "openFolder"),
                                 step.finding(kApi, 1)};
    // Gives each widget's place and size as text, such as "20,310 180x32", so that a failure
    // prints readable differences. It settles first, because a layout still under way would give
    // places that do not last.
    auto onScreen = [&] {
      testing::settle();
      QStringList places;
      for (QWidget* widget : around) {
        // Mapped to the view and not to the scrolled page, so a jump of the scroll bar shows up as
        // a move just as a changed layout does.
        const QRect place(widget->mapTo(step.view.get(), QPoint()), widget->size());
        places.append(QString("%1,%2 %3x%4")
                          .arg(place.x())
                          .arg(place.y())
                          .arg(place.width())
                          .arg(place.height()));
      }
      return places;
    };
    const QStringList before = onScreen();

    click(queue);
    EXPECT_EQ(shownTexts(*merged, "reviewRequested"),
              QStringList{"Review requested after setup"});
    EXPECT_FALSE(queue->isEnabled());
    // Checked twice because the row changes twice: first when the old answer stops counting, then
    // when the new one arrives. Either could change the height of the text around the button.
    EXPECT_EQ(onScreen(), before) << "while the host looks at the review again";
    step.answer(OnboardingReviewAvailability::available(false));
    EXPECT_EQ(onScreen(), before) << "once it has answered";
  }
}

TEST(OnboardingProblemsViewTest, AnIgnoredFindingShowsOnlyItsMessage) {
  FindingsStep step;
  OnboardingProblemRow* publish = step.finding(kApi, 1);
  // Opened first, so that ignoring has guidance to take away.
  click(visibleChild<QPushButton>(publish, "resolveFinding"));
  EXPECT_TRUE(publish->isResolving());
  click(visibleChild<QPushButton>(publish, "ignoreFinding"));
  EXPECT_EQ(step.intents.last(), OnboardingProblemIntent::ignore(kApi, "publish"));
  EXPECT_EQ(shownTexts(*publish, "findingIgnored"), QStringList{"Ignored for this setup"});
  // Without this button an ignored finding cannot be opened again from its row.
  EXPECT_EQ(visibleChild<QPushButton>(publish, "resolveFinding"), nullptr);
  EXPECT_TRUE(shownTexts(*publish, "guidance").isEmpty());
  EXPECT_EQ(shownTexts(*publish, "findingMessage"),
            QStringList{"The branch feature-2 has no upstream."});
}

TEST(OnboardingProblemsViewTest, APolicyThatRefusesTheReviewSaysSoInsteadOfOfferingIt) {
  OnboardingDraft draft = OnboardingSampleDrafts::withIssues();
  // Has to happen before the step is built, as the step works on its own copy of the draft.
  draft.customizeSafety(kApi, {PublishPolicy::Off, {}, {}, {}});
  FindingsStep step(draft);
  OnboardingProblemRow* publish = step.finding(kApi, 1);
  click(visibleChild<QPushButton>(publish, "resolveFinding"));
  // Opening a finding whose review is refused asks the host nothing, so no answer is to be waited
  // for either.
  EXPECT_TRUE(step.requests.isEmpty());
  EXPECT_EQ(shownTexts(*publish, "availability"),
            QStringList{"Review is unavailable with the current policy or while this repository "
                        "is being checked. You can resolve it in your Git tool and check again."});
  EXPECT_TRUE(shownTexts(*publish, "checkingAvailabilityText").isEmpty());
  EXPECT_EQ(visibleChild<QPushButton>(publish, "onboarding.queue." + kApi + ".publish"), nullptr);
  // The finding can still be dealt with outside setup, so these two controls stay and carry the
  // repository id.
  click(visibleChild<QPushButton>(publish, "checkAgain"));
  click(visibleChild<QPushButton>(publish, "openFolder"));
  EXPECT_EQ(step.calls, (QStringList{"check " + kApi, "open " + kApi}));
}

TEST(OnboardingProblemsViewTest, AnUnreadableFolderFindingOffersRemovingEachOfItsSources) {
  OnboardingDraft draft = OnboardingSampleDrafts::found();
  // internal-tools is found again under a second root, then reports its folder unreadable.
  const OnboardingJob again = *draft.addRoot("/home/ada");
  // Received with the same id as before, so the draft keeps one repository with two sources
  // instead of adding a second row.
  draft.receive({again, OnboardingRepository{kTools, kTools, "internal-tools"}});
  // The inspection is begun first, since its result has to be handed in under the job that
  // beginInspection gives.
  draft.receive({*draft.beginInspection(kTools),
                 OnboardingInspection{{}, false,
                                      {{"gone", OnboardingFindingKind::FolderUnavailable, kTools,
                                        "The folder is not reachable.", "ENOENT", false}}}});
  FindingsStep step(draft);
  OnboardingProblemRow* gone = step.finding(kTools, 0);
  click(visibleChild<QPushButton>(gone, "resolveFinding"));
  // The actions are read and triggered on the menu itself, so it never has to pop up, which would
  // wait for input.
  auto* menu = visibleChild<QToolButton>(gone, "removeSourceMenu")->menu();
  QStringList entries;
  for (QAction* action : menu->actions()) entries << action->text();
  EXPECT_EQ(entries, (QStringList{"/home/ada/src", "/home/ada"}));
  // The last entry is "/home/ada", the root added above, so the call must carry that root's id and
  // not the first one's.
  menu->actions().last()->trigger();
  click(visibleChild<QPushButton>(gone, "chooseFolder"));
  EXPECT_EQ(step.calls, (QStringList{"remove " + again.scope.rootID().toString(), "addFolders"}));
  EXPECT_EQ(shownTexts(*gone, "detailsText").size(), 0);  // "Details" starts closed
}

TEST(OnboardingProblemsViewTest, OutsideEditingEveryControlIsDisabled) {
  OnboardingDraft saving = OnboardingSampleDrafts::withIssues();
  // Takes the draft out of editing, and the step is built from it in that state.
  saving.prepareFinish();
  FindingsStep step(saving);
  // An empty name matches any shown push button, so a button added later is covered without a
  // change here.
  for (QPushButton* button : shownChildren<QPushButton>(*step.view, {})) {
    EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
  }
  QTest::keyClick(step.view.get(), Qt::Key_Escape);
  // Covers the Escape key too, which must not get as far as the cancel callback.
  EXPECT_TRUE(step.calls.isEmpty());
}

TEST(OnboardingProblemsViewTest, EveryStateFitsTheWindowAndReadsInBothAppearances) {
  for (const OnboardingSampleDraft& sample : OnboardingSampleDrafts::all()) {
    SCOPED_TRACE(sample.phase.toStdString());
    FindingsStep step(sample.draft);
    // The guidance is opened so that the tallest form of each row is measured too.
    // QAbstractButton::click() does nothing on a disabled button, so samples that cannot be edited
    // pass through with their rows closed.
    for (auto* button : shownChildren<QPushButton>(*step.view, "resolveFinding")) button->click();
    for (auto* button : shownChildren<QPushButton>(*step.view, "resolveIssue")) button->click();
    testing::expectFitsAndReads(*step.view);
  }
}

}  // namespace
}  // namespace orvane
