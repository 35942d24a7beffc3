/*
 * Drives an OnboardingDraft through the choices a user makes and then through finishing, saving or
 * cancelling. The fixture starts with five reported rows and a search of /src that is still live,
 * so tests that count stopped jobs must reckon with it. Inspection results go in through
 * beginInspection and receive, because reviews and ignored findings depend on them. expectCounts
 * ties edits to the draft's revision: an accepted one raises it, a refused one leaves the draft
 * equal to its copy. prepareFinish moves the draft to Saving and returns a snapshot, which saved
 * or saveFailed must be given back to leave that phase.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/core/foundation/user_facing_failure.h"
#include "app/core/setup/onboarding_draft.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/core/setup/onboarding_printers.h"
#include "tests/app/core/setup/onboarding_values.h"

namespace orvane {
namespace {

using testing::finding;
using testing::repo;
using Check = OnboardingCheckStatus;
using F = OnboardingOwnedField;
using Kind = OnboardingFindingKind;
using Safety = OnboardingSafetyField;

// One finding of every kind, plus a cleanup over unsaved work.
OnboardingInspection everyKind() {
  // The finding ids are short handles that the tests pass to queueReview and ignore. "merged" and
  // "dirty" share the kind Cleanup and differ in the unsaved work flag, which is what makes one
  // reviewable and the other not.
  return {{OnboardingBranch{QString("main"), 0}},
          true,
          {finding("gone", Kind::FolderUnavailable), finding("wt", Kind::MissingWorktree),
           finding("merged", Kind::Cleanup), finding("dirty", Kind::Cleanup, true),
           finding("local", Kind::NoUpstream), finding("head", Kind::Detached),
           finding("both", Kind::Diverged), finding("rebasing", Kind::OperationInProgress)}};
}

// The four fields that a change of the safety controls marks as owned together, even when some of
// them end up unset.
QList<F> safetyFields(const QString& id) {
  return {F::safety(id, Safety::Publish), F::safety(id, Safety::PushTags),
          F::safety(id, Safety::PullRebase), F::safety(id, Safety::Cleanup)};
}

// Shared start for the tests: a draft in the Editing phase whose rows a, b and c are chosen, plus
// helpers that feed it events and measure its revision.
class OnboardingDraftChoicesTest : public ::testing::Test {
 protected:
  // Base: "watched" is watched, "excluded" was left out; the defaults turn
  // push tags on. A search of /src reports a, b, c, excluded and watched.
  OnboardingDraftChoicesTest() : draft(base(), QUuid::createUuid()) {
    // The job is kept because events must carry it to be accepted. It stays live until
    // finishSearch runs, so prepareFinish and cancel report it as stopped.
    searchJob = *draft.addRoot("/src");
    // The order of the reports becomes the order of the rows, and the move test counts positions
    // from it: a is 0, watched is 2, excluded is 4.
    for (const QString id : {"a", "b", "watched", "c", "excluded"}) {
      EXPECT_TRUE(draft.receive({searchJob, repo(id)}));
    }
  }
  // Built anew on each call, so a test can compare the draft's base with an untouched copy.
  static OnboardingSettings base() {
    OnboardingSettings settings("1", {"watched"});
    settings.excludedRepositories = {"excluded"};
    settings.safetyDefaults.pushTags = true;
    return settings;
  }
  // Ends the search without an issue, which makes /src complete rather than partial.
  void finishSearch() { ASSERT_TRUE(draft.receive({searchJob, OnboardingEvent::Finished{}})); }
  // Starts and ends an inspection in one step, so it takes up no place among the live jobs
  // afterwards. The row must be listed and not under inspection already, or beginInspection
  // returns no job to dereference.
  void inspect(const QString& id, const OnboardingInspection& result = everyKind()) {
    ASSERT_TRUE(draft.receive({*draft.beginInspection(id), result}));
  }
  QStringList order() const {
    QStringList ids;
    for (const OnboardingRow& row : draft.repositories()) ids.append(row.id());
    return ids;
  }
  // Performs `change` and checks it counted exactly `added` changes; a
  // refusal (0) must leave the whole draft as it was.
  void expectCounts(quint64 added, const std::function<void()>& change) {
    // A full copy, so a refusal is checked against all that the draft's equality compares and not
    // just the revision.
    const OnboardingDraft before = draft;
    change();
    if (added == 0) {
      EXPECT_EQ(draft, before);
    } else {
      // Only the number of changes is checked here; what the change did is left to the calling
      // test.
      EXPECT_EQ(draft.revision(), before.revision() + added);
    }
  }

  OnboardingDraft draft;
  // Holds a null root scope only until the constructor body assigns the job of /src.
  OnboardingJob searchJob{QUuid(), 0, OnboardingScope::root(QUuid())};
};

TEST_F(OnboardingDraftChoicesTest, ChoosesOnlyRowsThatAreNotWatched) {
  // New finds are chosen as they arrive. The watched row and the one left out by the base settings
  // are listed but not chosen.
  EXPECT_EQ(draft.selectedIDs(), (QSet<QString>{"a", "b", "c"}));
  expectCounts(0, [&] { draft.setSelected("watched", true); });
  expectCounts(0, [&] { draft.setSelected("unknown", true); });
  expectCounts(1, [&] { draft.setSelected("a", true); });  // chosen again still counts
  expectCounts(1, [&] { draft.setSelected("excluded", true); });
  // The list form counts each id that fits.
  expectCounts(2, [&] { draft.setSelected(QStringList{"a", "watched", "b", "nope"}, false); });
  // c was chosen from the start and excluded was added by hand. The list call took out a and b,
  // and skipped the watched and the unknown id without rejecting the rest.
  EXPECT_EQ(draft.selectedIDs(), (QSet<QString>{"c", "excluded"}));
}

TEST_F(OnboardingDraftChoicesTest, UnchoosingDropsTheRowsReviewsForGood) {
  inspect("a");
  inspect("b");
  ASSERT_TRUE(draft.queueReview("a", "merged"));
  ASSERT_TRUE(draft.queueReview("a", "wt"));
  ASSERT_TRUE(draft.queueReview("b", "merged"));
  // Unchoosing a removes both of its reviews at once, so one of the three is left.
  draft.setSelected("a", false);
  ASSERT_EQ(draft.reviews().size(), 1);
  EXPECT_EQ(draft.reviews()[0].repositoryID, "b");
  // Choosing the row again does not bring its reviews back; they would have to be queued anew.
  draft.setSelected("a", true);
  EXPECT_EQ(draft.reviews().size(), 1);
}

TEST_F(OnboardingDraftChoicesTest, MovesAnEditableRowToAClampedPosition) {
  struct Case {
    const char* name;
    QString id;
    // Signed, so that a position before the first row can be asked for and clamped.
    qint64 to;
    QStringList order;
    quint64 added;
  };
  const QStringList start{"a", "b", "watched", "c", "excluded"};
  // The position is the row's index after the move: c goes from 3 to 2 and pushes watched to 3.
  // Below zero means first and past the end means last. A move to the row's own place still counts
  // as a change, whereas a watched or unknown row is refused.
  const QList<Case> cases{
      {"to the top", "c", -5, {"c", "a", "b", "watched", "excluded"}, 1},
      {"past the end", "a", 99, {"b", "watched", "c", "excluded", "a"}, 1},
      {"over a watched row", "c", 2, {"a", "b", "c", "watched", "excluded"}, 1},
      {"to its own place", "b", 1, start, 1},
      {"a watched row", "watched", 0, start, 0},
      {"an unknown id", "zzz", 0, start, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Put back after the case, so each one starts from the same order.
    const OnboardingDraft fresh = draft;
    expectCounts(c.added, [&] { draft.moveRepository(c.id, c.to); });
    EXPECT_EQ(order(), c.order);
    draft = fresh;
  }
}

TEST_F(OnboardingDraftChoicesTest, WatchesOnlyAnExistingRootAsParent) {
  expectCounts(1, [&] { draft.watchParent(searchJob.scope, false); });
  EXPECT_FALSE(draft.roots()[0].watchForNewRepositories);
  // An id that no root has, and below it a scope that names an inspection instead of a root, are
  // both refused without a change.
  expectCounts(0, [&] { draft.watchParent(OnboardingScope::root(QUuid::createUuid()), true); });
  expectCounts(0, [&] { draft.watchParent(OnboardingScope::inspection("a"), true); });
}

TEST_F(OnboardingDraftChoicesTest, PoliciesChangeOnlyChosenEditableRowsAndAreRecordedAsOwned) {
  draft.setSelected("b", false);
  // Publish, push tags, pull rebase and cleanup, in that order. Each differs from unset, so all
  // four can be seen arriving in the policy.
  const OnboardingSafetyControls controls{PublishPolicy::Off, false, true, CleanupPolicy::Auto};
  expectCounts(0, [&] { draft.customizeSafety("b", controls); });  // not chosen
  expectCounts(0, [&] { draft.customizeSafety("watched", controls); });
  expectCounts(0, [&] { draft.setProduction("b", true); });
  expectCounts(0, [&] { draft.setGuardedBranches("watched", {"main"}); });

  // A repository without a policy: the built-in values under the base defaults.
  EXPECT_EQ(draft.effectiveSafety("a"), SafetySettings::safe().overlay(base().safetyDefaults));

  // The first edit of a row without a policy creates one. Its guarded branches start from the
  // defaults, as checked below, although only production was set.
  expectCounts(1, [&] { draft.setProduction("a", true); });
  expectCounts(1, [&] { draft.customizeSafety("a", controls); });
  OnboardingPolicy a = draft.policies().value("a");
  EXPECT_TRUE(a.production);  // left alone by the safety controls
  EXPECT_EQ(a.guardedBranches, OnboardingPolicy::defaultGuardedBranches());
  // Fields outside the four controls stay unset here, so the comparison also proves that
  // customizing wrote nothing else.
  SafetySettings written;
  written.publish = PublishPolicy::Off;
  written.pushTags = false;
  written.pullRebase = true;
  written.cleanup = CleanupPolicy::Auto;
  EXPECT_EQ(a.safety, written);
  // The base defaults turn push tags on; the policy's explicit false wins because it is laid over
  // them.
  EXPECT_EQ(draft.effectiveSafety("a").pushTags, false);  // the policy over the default
  // pushExisting is not among the four controls, so the value from the layers beneath the policy
  // shows through.
  EXPECT_EQ(draft.effectiveSafety("a").pushExisting, true);

  // Following the defaults unsets all four, and is the user's choice all the same.
  expectCounts(1, [&] { draft.useCurrentDefaults("c"); });
  EXPECT_EQ(draft.policies().value("c").safety, SafetySettings());
  expectCounts(1, [&] { draft.setGuardedBranches("c", {"b", " a", "b"}); });  // kept as given
  EXPECT_EQ(draft.policies().value("c").guardedBranches, QStringList({"b", " a", "b"}));

  // Every chosen repository (a, c, and excluded once chosen), one change each.
  draft.setSelected("excluded", true);
  // Only pullRebase is given. The other three become unset for each chosen row, which also
  // replaces what a was customized with earlier. b is unchosen and stays out of the count.
  expectCounts(3, [&] { draft.applySafetyToSelected({.pullRebase = true}); });
  SafetySettings rebaseOnly;
  rebaseOnly.pullRebase = true;
  EXPECT_EQ(draft.policies().value("excluded").safety, rebaseOnly);

  const OnboardingFinish finish = draft.prepareFinish();
  // Fourteen fields in all: four safety fields for each of three repositories, plus two set
  // singly. The guarded branches of a are missing because they were only filled in by default, not
  // set by the user.
  QSet<F> owned{F::production("a"), F::guardedBranches("c")};
  for (const QString id : {"a", "c", "excluded"}) {
    for (const F& field : safetyFields(id)) owned.insert(field);
  }
  EXPECT_EQ(finish.ownedFields, owned);
}

TEST_F(OnboardingDraftChoicesTest, QueuesTheReviewThatFitsEachFinding) {
  inspect("a");
  struct Case {
    const char* finding;
    std::optional<OnboardingReviewKind> review;
  };
  // The kind of the finding picks the review. Kinds without a fitting review, a cleanup over
  // unsaved work and an id the inspection never reported are all refused.
  const QList<Case> cases{
      {"wt", OnboardingReviewKind::PruneWorktrees},
      {"merged", OnboardingReviewKind::Cleanup},
      {"local", OnboardingReviewKind::Publish},
      {"dirty", std::nullopt},  // over unsaved work
      {"gone", std::nullopt},
      {"head", std::nullopt},
      {"both", std::nullopt},
      {"rebasing", std::nullopt},
      {"unknown", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.finding);
    // An optional converts to true when it holds a review, so the same field gives both the
    // expected count and the expected return value.
    expectCounts(c.review ? 1 : 0, [&] { EXPECT_EQ(draft.queueReview("a", c.finding), bool(c.review)); });
    if (!c.review) continue;
    // The review copies its target from the finding, for example "target-wt" for "wt".
    const OnboardingReview expected{"a", c.finding, QString("target-") + c.finding, *c.review};
    EXPECT_EQ(draft.reviews().last(), expected);
    // Asked again: still queued, counted once.
    expectCounts(0, [&] { EXPECT_TRUE(draft.queueReview("a", c.finding)); });
  }
  // The cases share one draft, so the reviews for wt, merged and local have piled up, and asking
  // twice added no copies.
  EXPECT_EQ(draft.reviews().size(), 3);
}

TEST_F(OnboardingDraftChoicesTest, RefusesReviewsTheRowCannotTakeNow) {
  inspect("a");
  inspect("watched");
  // The finding exists and would fit a cleanup, so it is the watched row itself that is refused.
  expectCounts(0, [&] { EXPECT_FALSE(draft.queueReview("watched", "merged")); });
  expectCounts(0, [&] { EXPECT_FALSE(draft.queueReview("b", "merged")); });  // not inspected
  draft.setSelected("c", false);
  expectCounts(0, [&] { EXPECT_FALSE(draft.queueReview("c", "merged")); });

  // Publishing off: no publish review; one queued before stays queued.
  ASSERT_TRUE(draft.queueReview("a", "local"));
  // Leaves the other three controls unset. Publish is the one that decides whether a publish
  // review may be queued.
  draft.customizeSafety("a", {.publish = PublishPolicy::Off});
  // Asking for a queued review normally returns true. Here the policy is consulted first, so the
  // answer is false although the review is still in the list.
  expectCounts(0, [&] { EXPECT_FALSE(draft.queueReview("a", "local")); });
  EXPECT_EQ(draft.reviews().size(), 1);

  // Being checked again: nothing is queued until the new result is in.
  draft.beginInspection("a");
  // Starting the inspection already dropped the publish review, since it rested on a result that
  // is about to be replaced.
  EXPECT_TRUE(draft.reviews().isEmpty());
  expectCounts(0, [&] { EXPECT_FALSE(draft.queueReview("a", "merged")); });
}

TEST_F(OnboardingDraftChoicesTest, IgnoringAFindingDropsOnlyItsReviewUntilTheNextResult) {
  inspect("a");
  ASSERT_TRUE(draft.queueReview("a", "merged"));
  ASSERT_TRUE(draft.queueReview("a", "wt"));
  expectCounts(0, [&] { draft.ignore("a", "unknown"); });
  expectCounts(0, [&] { draft.ignore("b", "merged"); });  // no inspection
  expectCounts(1, [&] { draft.ignore("a", "merged"); });
  ASSERT_EQ(draft.reviews().size(), 1);
  EXPECT_EQ(draft.reviews()[0].findingID, "wt");
  // An ignored finding cannot be queued again while the same result stands.
  EXPECT_FALSE(draft.queueReview("a", "merged"));

  // Already watched rows may ignore too; a new result forgets what was ignored.
  inspect("watched");
  expectCounts(1, [&] { draft.ignore("watched", "wt"); });
  inspect("a");
  EXPECT_TRUE(draft.repositories()[0].ignoredFindings.isEmpty());
}

TEST_F(OnboardingDraftChoicesTest, PrepareFinishStopsTheJobsAndHandsOverTheChoices) {
  const OnboardingJob other = *draft.addRoot("/other");
  ASSERT_TRUE(draft.receive({other, OnboardingEvent::Finished{}}));
  const OnboardingJob third = *draft.addRoot("/third");
  // A single issue is enough to make /third partial once its search finishes, while /other
  // finishes without one and is complete.
  ASSERT_TRUE(draft.receive({third, OnboardingIssue{"/third/x", "denied"}}));
  ASSERT_TRUE(draft.receive({third, OnboardingEvent::Finished{}}));
  const OnboardingJob inspecting = *draft.beginInspection("a");
  draft.setSelected("b", false);
  draft.removeRepository("c");
  // Counts as touched although the row was not chosen before, and that is what puts it among the
  // exclusions of the finish.
  draft.setSelected("excluded", false);  // excluded before; touched now
  draft.moveRepository("b", 0);
  draft.setProduction("a", true);
  ASSERT_TRUE(draft.receive({inspecting, everyKind()}));
  ASSERT_TRUE(draft.queueReview("a", "wt"));
  // The second inspection throws away the queued "wt" review, so the finish carries no reviews
  // even though one was accepted above.
  const OnboardingJob stillInspecting = *draft.beginInspection("a");
  EXPECT_FALSE(draft.queueReview("a", "wt"));  // being checked

  const quint64 before = draft.revision();
  // Must come after the revision is noted, because stopping the live jobs raises it as well. The
  // finish carries the revision reached at the end, which later identifies it to saved and
  // saveFailed.
  const OnboardingFinish finish = draft.prepareFinish();
  EXPECT_EQ(draft.phase(), OnboardingPhase::Saving);
  EXPECT_TRUE(draft.liveJobs().isEmpty());
  EXPECT_EQ(draft.revision(), before + 3);  // two jobs stopped, then saving
  EXPECT_EQ(finish.session, draft.session());
  EXPECT_EQ(finish.revision, draft.revision());
  EXPECT_EQ(finish.base, base());
  // Compared as sets, so the test does not depend on the order in which jobs are stopped.
  EXPECT_EQ(QSet<OnboardingJob>(finish.cancelledJobs.begin(), finish.cancelledJobs.end()),
            (QSet<OnboardingJob>{searchJob, stillInspecting}));
  EXPECT_EQ(finish.selected, QList<OnboardingRepository>{repo("a")});
  // /src was still searching, so it is partial now, like /third with its issue.
  EXPECT_EQ(finish.parentFolders, QStringList{"/other"});
  EXPECT_EQ(finish.incompleteRoots, QStringList({"/src", "/third"}));
  // b was unchosen, c was removed and excluded was touched; all three are to be left out.
  EXPECT_EQ(finish.exclusions, (QSet<QString>{"b", "c", "excluded"}));
  EXPECT_EQ(finish.policies, draft.policies());
  EXPECT_TRUE(finish.reviews.isEmpty());
  EXPECT_FALSE(finish.setUpLater());
}

TEST_F(OnboardingDraftChoicesTest, AFinishWithNothingChosenWatchesNoParentFolder) {
  // Without this /src would be partial, and its absence from the parent folders would prove
  // nothing about the empty choice.
  finishSearch();
  draft.setSelected(QStringList{"a", "b", "c"}, false);
  const OnboardingFinish finish = draft.prepareFinish();
  EXPECT_TRUE(finish.setUpLater());
  EXPECT_TRUE(finish.parentFolders.isEmpty());
  EXPECT_TRUE(finish.incompleteRoots.isEmpty());
  // The id "excluded" is not repeated here: it comes from the base and was never touched in this
  // setup.
  EXPECT_EQ(finish.exclusions, (QSet<QString>{"a", "b", "c"}));
  EXPECT_TRUE(finish.cancelledJobs.isEmpty());
}

TEST_F(OnboardingDraftChoicesTest, WhileSavingOnlyTheOutcomeOfTheFinishBeingSavedActs) {
  inspect("a");
  // The inspection before it gives a the finding "merged", so the refusals below come from the
  // phase and not from a lack of findings.
  const OnboardingFinish first = draft.prepareFinish();

  // Nothing edits a draft that is being saved.
  expectCounts(0, [&] {
    draft.setSelected("a", false);
    draft.moveRepository("a", 3);
    draft.watchParent(searchJob.scope, false);
    draft.customizeSafety("a", {.pushTags = false});
    draft.applySafetyToSelected({.pushTags = false});
    draft.setProduction("a", true);
    draft.setGuardedBranches("a", {});
    draft.ignore("a", "merged");
    EXPECT_FALSE(draft.queueReview("a", "merged"));
    EXPECT_TRUE(draft.cancel().isEmpty());
    EXPECT_FALSE(draft.addRoot("/more"));
  });
  try {
    // Unlike the edits, which are refused silently, a second finish throws, because there is no
    // finish it could return.
    draft.prepareFinish();
    ADD_FAILURE() << "a second finish while saving";
  } catch (const UserFacingFailure& failure) {
    EXPECT_EQ(failure.message(), "This setup is not editable.");
  }

  // Only the session differs, so this shows that a matching revision alone is not enough.
  OnboardingFinish foreign = first;
  foreign.session = QUuid::createUuid();
  expectCounts(0, [&] { draft.saved(foreign); });
  // The matching finish brings the draft back to Editing and keeps the message, so the user can
  // try again.
  expectCounts(1, [&] { draft.saveFailed("disk full", first); });
  EXPECT_EQ(draft.phase(), OnboardingPhase::Editing);
  EXPECT_EQ(draft.saveError(), "disk full");
  expectCounts(0, [&] { draft.saved(first); });  // not saving any more

  // Starting over clears the old error. The new finish has a higher revision, so a late outcome of
  // the first no longer matches.
  const OnboardingFinish second = draft.prepareFinish();
  EXPECT_EQ(draft.saveError(), std::nullopt);
  expectCounts(0, [&] { draft.saved(first); });  // the outcome of the older finish
  expectCounts(0, [&] { draft.saveFailed("late", first); });
  expectCounts(1, [&] { draft.saved(second); });
  EXPECT_EQ(draft.phase(), OnboardingPhase::Saved);
  // Once saved, even the matching finish cannot turn the draft back to a failure.
  expectCounts(0, [&] { draft.saveFailed("again", second); });
}

TEST_F(OnboardingDraftChoicesTest, CancelEmptiesTheSetupAndClosesIt) {
  const OnboardingJob inspecting = *draft.beginInspection("a");
  draft.setProduction("a", true);
  const quint64 before = draft.revision();
  const QList<OnboardingJob> stopped = draft.cancel();
  EXPECT_EQ(QSet<OnboardingJob>(stopped.begin(), stopped.end()),
            (QSet<OnboardingJob>{searchJob, inspecting}));
  // One change for each of the two stopped jobs and one for closing.
  EXPECT_EQ(draft.revision(), before + 3);
  EXPECT_EQ(draft.phase(), OnboardingPhase::Closed);
  EXPECT_TRUE(draft.roots().isEmpty() && draft.repositories().isEmpty());
  EXPECT_TRUE(draft.selectedIDs().isEmpty() && draft.policies().isEmpty());
  EXPECT_TRUE(draft.liveJobs().isEmpty());
  // The base survives, unlike the roots, rows, choices and policies gathered during the setup.
  EXPECT_EQ(draft.base(), base());
  expectCounts(1, [&] { EXPECT_TRUE(draft.cancel().isEmpty()); });  // again: counts, stops nothing
  // A closed draft takes no more events and no more choices.
  expectCounts(0, [&] {
    // Sent with the job that cancel stopped, so both the closed phase and the dead job stand
    // against it.
    EXPECT_FALSE(draft.receive({searchJob, repo("z")}));
    EXPECT_FALSE(draft.addRoot("/again"));
    EXPECT_TRUE(draft.stop(searchJob.scope).isEmpty());
  });
}

TEST_F(OnboardingDraftChoicesTest, ASavedSetupCanStillBeClosed) {
  const OnboardingFinish finish = draft.prepareFinish();
  draft.saved(finish);
  // The list is empty because prepareFinish had already stopped the search. Cancelling is refused
  // while saving but works again after it.
  expectCounts(1, [&] { EXPECT_TRUE(draft.cancel().isEmpty()); });
  EXPECT_EQ(draft.phase(), OnboardingPhase::Closed);
}

}  // namespace
}  // namespace orvane
