// The setup host over scripted services: the reads, the save and the review
// answers are driven by hand.

#include "app/ui/setup/onboarding_coordinator.h"

#include <gtest/gtest.h>


#include <memory>

#include "app/core/foundation/user_facing_failure.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/core/setup/onboarding_values.h"
#include "tests/app/ui/app_model_fixture.h"
#include "tests/app/ui/setup/scripted_onboarding_services.h"

namespace orvane {
namespace {

using testing::ScriptedCommits;
using testing::ScriptedReads;
using testing::ScriptedReviews;
using testing::repo;

// Results reach the host on a later turn of the event loop, so tests wait for a visible effect
// instead of reading the state right after sending. The answer goes into ASSERT_TRUE, which ends
// the test when the wait fails.
bool settleHost(const std::function<bool()>& done, const std::string& what = "the host to move on") {
  return testing::waitUntil(done, what);
}

/// How long a check that something does not happen watches: well past the
/// turn on which a result handed to the host arrives.
constexpr std::chrono::milliseconds kWellPastDelivery{300};

// Holds the host together with the far end of its services. The host and the test share the
// scripted objects, so a test can look up a request the host made and answer it when it likes.
// Folder choices, opened paths and repairs go through callbacks into plain lists instead.
class OnboardingCoordinatorTest : public ::testing::Test {
 protected:
  OnboardingCoordinatorTest() {
    // The settings name "watched" as watched already, which is why repo("watched") is treated
    // differently from the other finds below. Designated initializers must keep the order in which
    // the struct declares its members.
    OnboardingHostServices services{
        .reads = reads,
        .commits = commits,
        .reviews = reviews,
        .settings = [] { return OnboardingSettings("1", {"watched"}); },
        .watchedRepositories = {},
        .chooseFolders = [this](OnboardingHostServices::FolderChoice done) { choices.append(done); },
        .openFolder = [this](const QString& path) { opened.append(path); },
        .openMenu = {},
        .reviewRepairs = [this](const QList<OnboardingReview>& r) { repaired += r; },
        .buildSnapshot = {},
    };
    host = std::make_unique<OnboardingCoordinator>(std::move(services));
  }
  /// Chooses `folders` in the folder chooser.
  void choose(const QStringList& folders) {
    // The host hands over a callback, which is taken off the list and run here. The searches have
    // started by the time this returns, so tests read the roots and the reads without waiting.
    host->chooseFolders();
    ASSERT_FALSE(choices.isEmpty());
    choices.takeLast()(folders);
  }
  // Returns null until the find has arrived. Tests wait for the row first and look it up again for
  // each check rather than keep the pointer while the draft changes.
  const OnboardingRow* rowOf(const QString& id) const {
    for (const OnboardingRow& row : host->draft().repositories()) {
      if (row.id() == id) return &row;
    }
    return nullptr;
  }
  // A snapshot can lag behind the draft, so both its revision and its filter must match. After
  // filtering for "zzz", a snapshot built for the former filter does not count even if its
  // revision fits.
  bool snapshotIsCurrent() const {
    return host->snapshot() && host->snapshot()->revision == host->draft().revision() &&
           host->snapshot()->filter == host->filter();
  }

  std::shared_ptr<ScriptedReads> reads = std::make_shared<ScriptedReads>();
  std::shared_ptr<ScriptedCommits> commits = std::make_shared<ScriptedCommits>();
  std::shared_ptr<ScriptedReviews> reviews = std::make_shared<ScriptedReviews>();
  QList<OnboardingHostServices::FolderChoice> choices;
  QStringList opened;
  QList<OnboardingReview> repaired;
  // Declared last so that it is destroyed first, while the lists its callbacks append to still
  // exist.
  std::unique_ptr<OnboardingCoordinator> host;
};

TEST_F(OnboardingCoordinatorTest, RunsTheSearchesOfTheChosenFoldersAndShowsWhatTheyFind) {
  // The host builds a snapshot before a folder is chosen.
  ASSERT_TRUE(settleHost([&] { return snapshotIsCurrent(); })) << "no first snapshot";
  host->chooseFolders();
  host->chooseFolders();  // one chooser at a time
  ASSERT_EQ(choices.size(), 1);
  choices.takeLast()(std::nullopt);  // cancelled: nothing
  EXPECT_TRUE(host->draft().roots().isEmpty());

  choose({"/src", "/other"});
  // Two folders make two searches, each a read of its own.
  ASSERT_EQ(reads->reads.size(), 2);
  EXPECT_EQ(reads->reads[0].what, "/src");
  ScriptedReads::send(reads->of("/src"), repo("a"));
  ScriptedReads::send(reads->of("/src"), repo("watched"));
  // Only the second folder's search ends, which is why roots()[1] is the one expected to be
  // Complete.
  ScriptedReads::send(reads->of("/other"), OnboardingEvent::Finished{}, true);
  ASSERT_TRUE(settleHost([&] { return rowOf("watched") && snapshotIsCurrent(); }))
      << "the finds never reached the snapshot";
  // Two finds were sent, but the one in the settings is listed under alreadyWatching and not among
  // the visible rows.
  EXPECT_EQ(host->snapshot()->visibleIDs(), QStringList{"a"});
  EXPECT_EQ(host->snapshot()->alreadyWatching.size(), 1);
  EXPECT_EQ(host->draft().roots()[1].status, OnboardingSearchStatus::Complete);

  host->send(OnboardingSelectionIntent::filter("zzz"));
  ASSERT_TRUE(settleHost([&] { return snapshotIsCurrent(); }));
  EXPECT_TRUE(host->snapshot()->rows.isEmpty());
  EXPECT_EQ(host->snapshot()->filter, "zzz");
}

TEST_F(OnboardingCoordinatorTest, DropsEventsOfStoppedReplacedOrForeignReads) {
  choose({"/src"});
  // A copy, kept because the lookup by the same path gives the newer read once the search
  // continues.
  ScriptedReads::Read first = reads->of("/src");
  host->send(OnboardingSelectionIntent::stopSearch(host->draft().roots()[0].id));
  // The counter is reached through a pointer, so the copy taken earlier sees the cancel.
  EXPECT_EQ(*first.cancels, 1);
  host->send(OnboardingSelectionIntent::continueSearch(host->draft().roots()[0].id));
  ScriptedReads::Read second = reads->of("/src");
  // Continuing must give the search a new job; with the old one, a late find could not be told
  // from a current one.
  ASSERT_NE(second.job, first.job);

  ScriptedReads::send(first, repo("late"));  // the stopped read
  // The two altered copies each change one part of the current job, first the session and then the
  // revision, so a host that compared only one part would let one of them in.
  ScriptedReads::Read foreign = second;
  foreign.job.session = QUuid::createUuid();
  ScriptedReads::send(foreign, repo("foreign"));
  ScriptedReads::Read older = second;
  older.job.revision -= 1;
  ScriptedReads::send(older, repo("older"));
  // Sent after the three bad events, so the count below is taken with all of them already handed
  // over.
  ScriptedReads::send(second, repo("current"));
  ASSERT_TRUE(settleHost([&] { return rowOf("current"); })) << "the current read's find never came";
  EXPECT_EQ(host->draft().repositories().size(), 1);
}

TEST_F(OnboardingCoordinatorTest, InspectsFoundRepositoriesTwoAtATimeAndChecksAgainOnRequest) {
  choose({"/src"});
  const ScriptedReads::Read search = reads->of("/src");
  for (const QString id : {"a", "b", "c"}) ScriptedReads::send(search, repo(id));
  ASSERT_TRUE(settleHost([&] { return rowOf("c"); }));
  // Three finds, but only two inspections: 1 search + 2 checks = 3 reads, and c waits.
  EXPECT_EQ(reads->reads.size(), 3);  // the search, then a and b
  EXPECT_EQ(rowOf("a")->check, OnboardingCheckStatus::Checking);
  EXPECT_EQ(rowOf("c")->check, OnboardingCheckStatus::Pending);

  host->checkRepository("a");  // live already: nothing more
  const OnboardingInspection done{{OnboardingBranch{QString("main"), 0}}, true, {}};
  // The end of a's check frees one of the two places, and c takes it without being asked for.
  ScriptedReads::send(reads->of("a"), done, true);
  ASSERT_TRUE(settleHost([&] { return rowOf("a")->check == OnboardingCheckStatus::Complete; }));
  EXPECT_EQ(rowOf("c")->check, OnboardingCheckStatus::Checking);

  // Asked again while two run: it runs as soon as one ends.
  host->checkRepository("a");
  // Now b and c hold both places, so a keeps its earlier result while it waits.
  EXPECT_EQ(rowOf("a")->check, OnboardingCheckStatus::Complete);
  // A failed check gives up its place just as a completed one does, and that lets a run again.
  ScriptedReads::send(reads->of("b"), OnboardingEvent::Failure{"git broke"}, true);
  ASSERT_TRUE(settleHost([&] { return rowOf("a")->check == OnboardingCheckStatus::Checking; }));
  EXPECT_EQ(rowOf("b")->error, "git broke");

  // A read that ends without a word is a failed check.
  reads->of("a").promise->finish();
  // Without this rule the row would stay Checking and its place would stay taken.
  ASSERT_TRUE(settleHost([&] { return rowOf("a")->check == OnboardingCheckStatus::Failed; }));
}

TEST_F(OnboardingCoordinatorTest, ARepositoryWatchedAlreadyIsCheckedAfterTheNewOnes) {
  choose({"/src"});
  const ScriptedReads::Read search = reads->of("/src");
  // The order matters: "watched" is found before c, so checking in order of discovery would pick
  // it first and fail the test.
  for (const QString id : {"a", "b", "watched", "c"}) ScriptedReads::send(search, repo(id));
  ASSERT_TRUE(settleHost([&] { return rowOf("c"); }));
  const OnboardingInspection done{{}, true, {}};
  ScriptedReads::send(reads->of("a"), done, true);
  // The first free place goes to c, past the watched repository.
  ASSERT_TRUE(settleHost([&] { return rowOf("c")->check == OnboardingCheckStatus::Checking; }));
  EXPECT_EQ(rowOf("watched")->check, OnboardingCheckStatus::Pending);
  // With no new repository left waiting, the second free place goes to the watched one.
  ScriptedReads::send(reads->of("b"), done, true);
  ASSERT_TRUE(settleHost([&] { return rowOf("watched")->check == OnboardingCheckStatus::Checking; }))
      << "the repository watched already was never checked";
}

TEST_F(OnboardingCoordinatorTest, ARepositoryRemovedWhileWaitingToBeCheckedAgainHoldsUpNoOther) {
  choose({"/src"});
  const ScriptedReads::Read search = reads->of("/src");
  for (const QString id : {"a", "b", "c", "d"}) ScriptedReads::send(search, repo(id));
  ASSERT_TRUE(settleHost([&] { return rowOf("d"); }));
  // With a and b running, c now waits by request and d waits as a new find.
  host->checkRepository("c");  // two run: it waits
  host->send(OnboardingSelectionIntent::removeRepository("c"));
  // One place comes free. If the removed c still counted as next in line, d would not start.
  ScriptedReads::send(reads->of("a"), OnboardingEvent::Failure{"git broke"}, true);
  ASSERT_TRUE(settleHost([&] { return rowOf("d")->check == OnboardingCheckStatus::Checking; }))
      << "d was not checked once a was done";
}

TEST_F(OnboardingCoordinatorTest, CancellingStopsEveryReadAndCloses) {
  bool closed = false;
  QObject::connect(host.get(), &OnboardingCoordinator::closed, [&] { closed = true; });
  choose({"/src", "/other"});
  ScriptedReads::send(reads->of("/src"), repo("a"));
  // Two searches and the inspection of a make three reads, all still live when the setup is
  // cancelled.
  ASSERT_TRUE(settleHost([&] { return reads->reads.size() == 3; }));
  host->cancel();
  EXPECT_TRUE(closed);
  EXPECT_EQ(host->draft().phase(), OnboardingPhase::Closed);
  // Exactly one cancel each, searches and inspection alike, and already done when cancel()
  // returns.
  for (const ScriptedReads::Read& read : reads->reads) EXPECT_EQ(*read.cancels, 1) << read.what.toStdString();
  ScriptedReads::send(reads->of("/src"), repo("b"));
  // The draft must be empty, not merely unchanged: a was found before the cancel, so closing drops
  // the rows as well as refusing b.
  EXPECT_TRUE(testing::holdsFor([&] { return host->draft().repositories().isEmpty(); },
                                "the cancelled search's late find to stay out of the draft", kWellPastDelivery));
}

TEST_F(OnboardingCoordinatorTest, FinishSavesThroughTheCommitAndReportsItsOutcome) {
  choose({"/src"});
  ScriptedReads::send(reads->of("/src"), repo("a"));
  ASSERT_TRUE(settleHost([&] { return rowOf("a"); }));
  // The scripted commit fails with two conflicting fields of one repository, so the message has to
  // name both.
  commits->failure = std::make_exception_ptr(
      OnboardingConflict({OnboardingOwnedField::production("a"),
                          OnboardingOwnedField::safety("a", OnboardingSafetyField::Publish)}));
  host->finish();
  // Finishing leaves Editing at once, so this waits for the failed save to hand the draft back and
  // not for the state before it.
  ASSERT_TRUE(settleHost([&] { return host->draft().phase() == OnboardingPhase::Editing; }));
  ASSERT_EQ(commits->finishes.size(), 1);
  // Nothing was selected by hand: a new find is chosen unless the user deselects it.
  EXPECT_EQ(commits->finishes[0].selected, QList<OnboardingRepository>{repo("a")});
  // The reads the finish stopped were cancelled.
  for (const ScriptedReads::Read& read : reads->reads) EXPECT_EQ(*read.cancels, 1);
  const QString message = host->draft().saveError().value_or("");
  EXPECT_TRUE(message.contains("the production setting of a")) << message.toStdString();
  // The Publish field appears to the user as "new branches".
  EXPECT_TRUE(message.contains("the new branches setting of a")) << message.toStdString();

  // The text of a user-facing failure is shown as it stands, and it replaces the conflict message
  // of the attempt before.
  commits->failure = std::make_exception_ptr(UserFacingFailure("disk full"));
  host->finish();
  ASSERT_TRUE(settleHost([&] { return host->draft().saveError() == "disk full"; }));

  commits->failure = nullptr;
  host->finish();
  ASSERT_TRUE(settleHost([&] { return host->draft().phase() == OnboardingPhase::Saved; }));
  // Each attempt reaches the commit service anew: conflict, full disk, success.
  EXPECT_EQ(commits->finishes.size(), 3);
}

TEST_F(OnboardingCoordinatorTest, ASetupFinishedWithNothingChosenSavesWhatWasLeftOut) {
  choose({"/src"});
  for (const QString id : {"a", "b"}) ScriptedReads::send(reads->of("/src"), repo(id));
  ASSERT_TRUE(settleHost([&] { return rowOf("b"); }));
  host->send(OnboardingSelectionIntent::selectRepository("a", false));
  host->send(OnboardingSelectionIntent::selectRepository("b", false));
  // Holding the commit keeps the save open, so the Saving phase can be seen before it ends.
  commits->hold = true;
  host->finish();
  ASSERT_EQ(commits->finishes.size(), 1);
  // An empty selection still goes through the commit. It counts as set up later, yet carries both
  // deselected repositories as exclusions.
  EXPECT_TRUE(commits->finishes[0].setUpLater());
  EXPECT_EQ(commits->finishes[0].exclusions, (QSet<QString>{"a", "b"}));
  EXPECT_EQ(host->draft().phase(), OnboardingPhase::Saving);  // until the save is in
  commits->end();
  ASSERT_TRUE(settleHost([&] { return host->draft().phase() == OnboardingPhase::Saved; }));
}

TEST_F(OnboardingCoordinatorTest, ACleanupChoiceThatChangesWhatAnInspectionFindsChecksAgain) {
  choose({"/src"});
  ScriptedReads::send(reads->of("/src"), repo("a"));
  // The search and the inspection of a; the read counts below start from these two.
  ASSERT_TRUE(settleHost([&] { return reads->reads.size() == 2; }));
  const OnboardingFinding merged{"m", OnboardingFindingKind::Cleanup, "done", "Merged", {}, false};
  const OnboardingFinding gone{"w", OnboardingFindingKind::MissingWorktree, "/wt", "Gone", {}, false};
  ScriptedReads::send(reads->of("a"), OnboardingInspection{{}, true, {merged, gone}}, true);
  ASSERT_TRUE(settleHost([&] { return rowOf("a")->check == OnboardingCheckStatus::Complete; }));
  // The review points at the second finding by its id "w" and its path "/wt", which lets it be
  // matched again after a new inspection.
  const OnboardingReview prune{"a", "w", "/wt", OnboardingReviewKind::PruneWorktrees};
  host->requestReviewAvailability(prune);
  // Answers go by the order of the requests, starting at 0. The review must be answered before it
  // can be queued.
  reviews->answer(0, OnboardingReviewAvailability::available(false));
  ASSERT_TRUE(settleHost([&] { return !host->reviewStatuses().isEmpty(); }));
  host->send(OnboardingProblemIntent::queueReview("a", "w"));
  ASSERT_EQ(host->draft().reviews(), QList<OnboardingReview>{prune});

  // Choices an inspection does not depend on read nothing again.
  host->send(OnboardingSafetyIntent::customize("a", {.publish = PublishPolicy::Off}));
  // Going to Auto leaves cleanup on, so the findings would be the same and the count stays at two.
  host->send(OnboardingSafetyIntent::customize("a", {.cleanup = CleanupPolicy::Auto}));
  EXPECT_TRUE(testing::holdsFor([&] { return reads->reads.size() == 2; }, "no read to start again",
                                kWellPastDelivery));

  // Cleanup turned off: checked again; the repair still found is queued again.
  host->send(OnboardingSafetyIntent::customize("a", {.cleanup = CleanupPolicy::Off}));
  // The new read starts within send(), so no wait is needed before counting it.
  ASSERT_EQ(reads->reads.size(), 3);
  EXPECT_EQ(rowOf("a")->check, OnboardingCheckStatus::Checking);
  // The second inspection reports only the missing worktree, as the merged branch is no longer
  // looked for with cleanup off.
  ScriptedReads::send(reads->of("a"), OnboardingInspection{{}, true, {gone}}, true);
  ASSERT_TRUE(settleHost([&] { return rowOf("a")->check == OnboardingCheckStatus::Complete; }));
  // The repair survives the new check because its finding "w" came back.
  EXPECT_EQ(host->draft().reviews(), QList<OnboardingReview>{prune});
  // Checked once under the new choice.
  EXPECT_TRUE(testing::holdsFor([&] { return reads->reads.size() == 3; }, "no further read",
                                kWellPastDelivery));
}

TEST_F(OnboardingCoordinatorTest, KeepsReviewAnswersOnlyForTheRevisionTheyWereAskedFor) {
  choose({"/src"});
  ScriptedReads::send(reads->of("/src"), repo("a"));
  ASSERT_TRUE(settleHost([&] { return reads->reads.size() == 2; }));
  const OnboardingFinding merged{"m", OnboardingFindingKind::Cleanup, "done", "Merged", {}, false};
  ScriptedReads::send(reads->of("a"), OnboardingInspection{{}, true, {merged}}, true);
  ASSERT_TRUE(settleHost([&] { return rowOf("a")->check == OnboardingCheckStatus::Complete; }));
  const OnboardingReview review{"a", "m", "done", OnboardingReviewKind::Cleanup};

  // Asked, then the draft changed before the answer: it is never shown.
  host->requestReviewAvailability(review);
  // Any edit that moves the revision would do; this one has nothing to do with the review, which
  // shows that the revision alone decides.
  host->send(OnboardingSafetyIntent::production("a", true));
  reviews->answer(0, OnboardingReviewAvailability::available(true));
  EXPECT_TRUE(testing::holdsFor([&] { return host->reviewStatuses().isEmpty(); },
                                "the outdated answer to stay unshown", kWellPastDelivery));
  // Queuing needs a current answer that offers it.
  host->send(OnboardingProblemIntent::queueReview("a", "m"));
  // The outdated answer was dropped, so there is nothing to queue on, even though it offered the
  // repair.
  EXPECT_TRUE(host->draft().reviews().isEmpty());

  host->requestReviewAvailability(review);
  // The second request has index 1; the dropped one keeps index 0.
  reviews->answer(1, OnboardingReviewAvailability::available(true));
  ASSERT_TRUE(settleHost([&] { return !host->reviewStatuses().isEmpty(); }));
  // An answer is shown only beside the draft it was given for, so the two revisions must agree.
  EXPECT_EQ(host->reviewStatuses()[0].revision, host->draft().revision());
  host->send(OnboardingProblemIntent::queueReview("a", "m"));
  EXPECT_EQ(host->draft().reviews(), QList<OnboardingReview>{review});
  // Queuing is itself an edit, so it outdates the very answer that allowed it.
  EXPECT_TRUE(host->reviewStatuses().isEmpty());  // the draft moved on

  host->finish();
  ASSERT_TRUE(settleHost([&] { return host->draft().phase() == OnboardingPhase::Saved; }));
  // Repairs are handed over after the save; until then the queue is only part of the draft.
  host->reviewRepairs();
  EXPECT_EQ(repaired, QList<OnboardingReview>{review});
  // A repair that ran, or one found gone, is not asked for again.
  host->repairEnded(review, QString("refused"));
  host->reviewRepairs();
  // The list gathers every hand-over, so two entries mean two requests: a repair that ended with
  // an error stays queued and is offered again.
  EXPECT_EQ(repaired, QList<OnboardingReview>({review, review}));
  // No error means the repair ran, which takes it off the queue, so the later calls add nothing to
  // the two entries.
  host->repairEnded(review, std::nullopt);
  host->reviewRepairs();
  host->repairUnavailable(review);
  host->reviewRepairs();
  EXPECT_EQ(repaired, QList<OnboardingReview>({review, review}));
}

TEST_F(OnboardingCoordinatorTest, NavigatesTheFiveSteps) {
  EXPECT_EQ(host->step(), OnboardingCoordinator::Step::Find);
  host->back();
  // Going back from the first step stays there.
  EXPECT_EQ(host->step(), OnboardingCoordinator::Step::Find);
  // Four calls lead from Find to Done and the other two must change nothing. No folder was chosen,
  // so an empty draft does not block the way.
  for (int i = 0; i < 6; ++i) host->next();
  EXPECT_EQ(host->step(), OnboardingCoordinator::Step::Done);
  host->back();
  EXPECT_EQ(host->step(), OnboardingCoordinator::Step::Findings);
  host->openFolder("/src/a");
  EXPECT_EQ(opened, QStringList{"/src/a"});
  // The fixture leaves openMenu empty, and the host reports that as having no menu to open.
  EXPECT_FALSE(host->canOpenMenu());
}

}  // namespace
}  // namespace orvane
