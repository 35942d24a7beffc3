/*
 * Checks what the setup screens derive from a draft and the intents they send back to it. Problem
 * and completion states are computed from the draft's rows and findings, so they have to be built
 * again after a change; intents alter the draft or leave it untouched. Review answers are tied to
 * the session and revision they were made for, and ignored source issues are kept outside the
 * draft, per root and session. The fixture's draft has one live search, through which repositories
 * and issues arrive.
 */
#include "app/core/setup/onboarding_screen_state.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/app/core/qt_printers.h"
#include "tests/app/core/setup/onboarding_values.h"

namespace orvane {
namespace {

using testing::finding;
using testing::repo;
using Check = OnboardingCheckStatus;
using Kind = OnboardingFindingKind;

// One branch in a complete inspection makes waiting the row's whole waiting count, so findings and
// count can be varied separately.
OnboardingInspection inspection(QList<OnboardingFinding> findings, qint64 waiting = 0) {
  return {{OnboardingBranch{QString("main"), waiting}}, true, std::move(findings)};
}

class OnboardingScreenStateTest : public ::testing::Test {
 protected:
  // "watched" is watched before setup; a search of /src found a, b and it.
  OnboardingScreenStateTest() : draft(OnboardingSettings("1", {"watched"}), QUuid::createUuid()) {
    // The job is kept because receive takes a result together with the job that asked for it. No
    // Finished event follows, so the search stays live and later tests can still send issues under
    // it.
    search = *draft.addRoot("/src");
    for (const QString id : {"a", "b", "watched"}) EXPECT_TRUE(draft.receive({search, repo(id)}));
  }
  // Each call starts a new check of the row and answers it at once, so a second call replaces the
  // earlier result. A failed ASSERT returns from this helper only; the calling test goes on.
  void inspect(const QString& id, const OnboardingInspection& result) {
    ASSERT_TRUE(draft.receive({*draft.beginInspection(id), result}));
  }
  const OnboardingRow& rowOf(const QString& id) const {
    for (const OnboardingRow& row : draft.repositories()) {
      if (row.id() == id) return row;
    }
    // There is no row to refer to for an unknown id, so the exception ends the test as failed.
    throw std::runtime_error("no row");
  }

  OnboardingDraft draft;
  // Only a placeholder: the constructor body overwrites it with the job that addRoot returns.
  OnboardingJob search{QUuid(), 0, OnboardingScope::root(QUuid())};
};

TEST_F(OnboardingScreenStateTest, SafetyIntentsAreTheDraftsPolicyOperations) {
  const OnboardingSafetyControls controls{PublishPolicy::Always, true, std::nullopt,
                                          CleanupPolicy::Off};
  struct Case {
    const char* name;
    OnboardingSafetyIntent intent;
    std::function<void(OnboardingDraft&)> operation;
  };
  const QList<Case> cases{
      {"all chosen", OnboardingSafetyIntent::applyToSelected(controls),
       [&](OnboardingDraft& d) { d.applySafetyToSelected(controls); }},
      {"one", OnboardingSafetyIntent::customize("a", controls),
       [&](OnboardingDraft& d) { d.customizeSafety("a", controls); }},
      // Following the defaults is a customisation with nothing set, owned all the same.
      {"defaults", OnboardingSafetyIntent::useCurrentDefaults("a"),
       [&](OnboardingDraft& d) { d.customizeSafety("a", OnboardingSafetyControls{}); }},
      {"production", OnboardingSafetyIntent::production("b", true),
       [&](OnboardingDraft& d) { d.setProduction("b", true); }},
      {"guarded", OnboardingSafetyIntent::guardedBranches("b", {"main", "hotfix/*"}),
       [&](OnboardingDraft& d) { d.setGuardedBranches("b", {"main", "hotfix/*"}); }},
      {"refused by the draft", OnboardingSafetyIntent::production("watched", true),
       [&](OnboardingDraft&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both copies start from the same draft and are compared whole, so an extra change made by an
    // intent would show. For the last case the operation is empty, which means the intent must
    // change nothing.
    OnboardingDraft byIntent = draft;
    OnboardingDraft byOperation = draft;
    c.intent.apply(byIntent);
    c.operation(byOperation);
    EXPECT_EQ(byIntent, byOperation);
  }
}

TEST_F(OnboardingScreenStateTest, AReviewIsQueuedOnlyWithAnAnswerThatOffersIt) {
  inspect("a", inspection({finding("merged", Kind::Cleanup)}));
  const OnboardingProblemIntent intent = OnboardingProblemIntent::queueReview("a", "merged");
  const OnboardingDraft before = draft;
  // No answer and an unavailable answer are treated alike: apply returns false and the draft stays
  // equal to its copy.
  EXPECT_FALSE(intent.apply(draft, std::nullopt));
  EXPECT_FALSE(intent.apply(draft, OnboardingReviewAvailability::unavailable("No access")));
  EXPECT_EQ(draft, before);
  EXPECT_TRUE(intent.apply(draft, OnboardingReviewAvailability::available(true)));
  EXPECT_EQ(draft.reviews().size(), 1);
  // Queueing the same review again reports success but adds nothing: one review is queued, and the
  // revision has gone up by one in all, not by two.
  EXPECT_TRUE(intent.apply(draft, OnboardingReviewAvailability::available(false)));
  EXPECT_EQ(draft.revision(), before.revision() + 1);
  // Offered, but the draft refuses: a finding it does not have.
  EXPECT_FALSE(OnboardingProblemIntent::queueReview("a", "other")
                   .apply(draft, OnboardingReviewAvailability::available(false)));
}

TEST_F(OnboardingScreenStateTest, IgnoringActsOnlyOnAChosenRowsFinding) {
  // Both rows get a finding with the id f, so the refusals below come from the state of the row
  // and not from a missing finding.
  inspect("a", inspection({finding("f", Kind::Diverged)}));
  inspect("watched", inspection({finding("f", Kind::Diverged)}));
  draft.setSelected("a", false);
  const OnboardingDraft before = draft;
  // The draft itself would ignore both; the step offers neither.
  EXPECT_FALSE(OnboardingProblemIntent::ignore("a", "f").apply(draft, std::nullopt));
  EXPECT_FALSE(OnboardingProblemIntent::ignore("watched", "f").apply(draft, std::nullopt));
  EXPECT_EQ(draft, before);

  draft.setSelected("a", true);
  // The row is chosen again, so the unknown finding id is the one thing left that can cause a
  // refusal.
  EXPECT_FALSE(OnboardingProblemIntent::ignore("a", "unknown").apply(draft, std::nullopt));
  EXPECT_TRUE(OnboardingProblemIntent::ignore("a", "f").apply(draft, std::nullopt));
  EXPECT_TRUE(rowOf("a").ignoredFindings.contains("f"));
}

TEST_F(OnboardingScreenStateTest, EveryKindHasGuidanceAndOnlyQueueableKindsAReviewTitle) {
  struct Case {
    OnboardingFinding finding;
    std::optional<QString> title;
    bool review;  // queueable right now
  };
  // The kind alone does not decide: the two cleanup findings differ in the last argument, and the
  // one made with true has neither a title nor a review.
  const QList<Case> cases{
      {finding("gone", Kind::FolderUnavailable), std::nullopt, false},
      {finding("wt", Kind::MissingWorktree), "Remove old records after setup", true},
      {finding("merged", Kind::Cleanup), "Review removal after setup", true},
      {finding("dirty", Kind::Cleanup, true), std::nullopt, false},
      {finding("local", Kind::NoUpstream), "Review publishing after setup", true},
      {finding("head", Kind::Detached), std::nullopt, false},
      {finding("both", Kind::Diverged), std::nullopt, false},
      {finding("rebasing", Kind::OperationInProgress), std::nullopt, false},
  };
  QList<OnboardingFinding> all;
  for (const Case& c : cases) all.append(c.finding);
  // All findings go into one inspection, because a review can be queued only for a finding that
  // the draft has on the row.
  inspect("a", inspection(all));
  QSet<QString> guidance;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.finding.id.toStdString());
    const OnboardingProblemState state(draft, rowOf("a"), c.finding);
    EXPECT_FALSE(state.guidance.isEmpty());
    guidance.insert(state.guidance);
    // Title and review are checked separately, since a title can remain while no new review can be
    // queued.
    EXPECT_EQ(state.reviewTitle, c.title);
    EXPECT_EQ(state.review.has_value(), c.review);
    EXPECT_FALSE(state.queued);
  }
  // The two cleanup findings must have different guidance as well: seven kinds give eight texts.
  EXPECT_EQ(guidance.size(), cases.size());  // each kind says its own thing
}

TEST_F(OnboardingScreenStateTest, TheReviewShownFollowsWhatTheDraftWouldAcceptNow) {
  const OnboardingFinding merged = finding("merged", Kind::Cleanup);
  const OnboardingFinding local = finding("local", Kind::NoUpstream);
  inspect("a", inspection({merged, local}));
  const OnboardingReview removal{"a", "merged", "target-merged", OnboardingReviewKind::Cleanup};

  const OnboardingDraft before = draft;
  OnboardingProblemState state(draft, rowOf("a"), merged);
  EXPECT_EQ(draft, before);  // worked out on a copy
  EXPECT_EQ(state.review, removal);
  EXPECT_FALSE(state.queued);

  ASSERT_TRUE(draft.queueReview("a", "merged"));
  // A state does not follow the draft, so it is built again after the queueing. The review on
  // offer stays the same and only queued turns true.
  state = OnboardingProblemState(draft, rowOf("a"), merged);
  EXPECT_EQ(state.review, removal);
  EXPECT_TRUE(state.queued);

  // Queued publishing stays queued when publishing is switched off; no new review.
  ASSERT_TRUE(draft.queueReview("a", "local"));
  // Switching publishing off takes away the offer of a new review. The title still comes from the
  // finding, and the review accepted earlier remains in the queue, so those two stay.
  draft.customizeSafety("a", {.publish = PublishPolicy::Off});
  state = OnboardingProblemState(draft, rowOf("a"), local);
  EXPECT_EQ(state.reviewTitle, "Review publishing after setup");
  EXPECT_EQ(state.review, std::nullopt);
  EXPECT_TRUE(state.queued);

  // The check is started but not answered. Not only the offer disappears: the removal queued above
  // no longer shows as queued either.
  draft.beginInspection("a");  // checked again: nothing to queue meanwhile
  state = OnboardingProblemState(draft, rowOf("a"), merged);
  EXPECT_EQ(state.review, std::nullopt);
  EXPECT_FALSE(state.queued);
}

TEST_F(OnboardingScreenStateTest, AReviewAnswerHoldsOnlyForTheDraftRevisionItWasAskedFor) {
  // Row a was never inspected in this test, so no finding stands behind these reviews. A status
  // works from the review it was given and the draft's session and revision.
  const OnboardingReview review{"a", "f", "t", OnboardingReviewKind::Publish};
  const OnboardingReview other{"a", "f", "other target", OnboardingReviewKind::Publish};
  const auto yes = OnboardingReviewAvailability::available(false);
  const auto no = OnboardingReviewAvailability::unavailable("Publishing is off.");
  const OnboardingReviewStatus first(draft, review, yes);
  EXPECT_EQ(first.session, draft.session());
  EXPECT_EQ(first.revision, draft.revision());
  EXPECT_EQ(first.value(review, draft), yes);
  // One differing member, here the target, is enough for the answer not to apply.
  EXPECT_EQ(first.value(other, draft), std::nullopt);
  const OnboardingReviewStatus later(draft, review, no);
  // Both statuses match the draft and the review; the answer returned is that of the second in the
  // list, not the first.
  EXPECT_EQ(OnboardingReviewStatus::current({first, later}, review, draft), no);

  // The base settings are the same, but the session is another, so the answer does not carry over.
  OnboardingDraft foreign(draft.base(), QUuid::createUuid());
  EXPECT_EQ(first.value(review, foreign), std::nullopt);
  // Row a is chosen already, yet setting it again still moves the draft to a new revision, and
  // that is enough to void both answers.
  draft.setSelected("a", true);
  EXPECT_EQ(first.value(review, draft), std::nullopt);
  EXPECT_EQ(OnboardingReviewStatus::current({first, later}, review, draft), std::nullopt);
}

TEST(OnboardingSourceIssueDismissalsTest, KeepsIgnoredIssuesPerRunAndRoot) {
  const QUuid run = QUuid::createUuid(), otherRun = QUuid::createUuid();
  const QUuid root = QUuid::createUuid(), otherRoot = QUuid::createUuid();
  const OnboardingIssue issue{"/src/locked", "denied"};
  OnboardingSourceIssueDismissals dismissals;
  EXPECT_FALSE(dismissals.contains(issue, root, run));
  dismissals.ignore(issue, root, run);
  const OnboardingSourceIssueDismissals once = dismissals;
  // Ignoring the same issue twice must leave an equal value, so repeated clicks do not pile up
  // entries.
  dismissals.ignore(issue, root, run);
  EXPECT_EQ(dismissals, once);
  EXPECT_TRUE(dismissals.contains(issue, root, run));
  // Path and error identify an issue together: the same folder failing for another reason is shown
  // again.
  EXPECT_FALSE(dismissals.contains({"/src/locked", "other error"}, root, run));
  EXPECT_FALSE(dismissals.contains(issue, otherRoot, run));
  EXPECT_FALSE(dismissals.contains(issue, root, otherRun));

  dismissals.ignore(issue, otherRoot, run);
  // A new search clears what was ignored for its own root and leaves the other root alone, so an
  // issue that is found again becomes visible again.
  dismissals.searchStarted(root, run);
  EXPECT_FALSE(dismissals.contains(issue, root, run));
  EXPECT_TRUE(dismissals.contains(issue, otherRoot, run));
}

TEST_F(OnboardingScreenStateTest, CompletionWithNothingChosenOffersToSetUpLater) {
  // a and b are the rows that are chosen after the search, so this leaves nothing chosen. The
  // waiting count is then nullopt, not 0, and the watched count of 1 is the repository watched
  // before setup.
  draft.setSelected(QStringList{"a", "b"}, false);
  const OnboardingCompletionState state(draft);
  EXPECT_TRUE(state.rows.isEmpty());
  EXPECT_EQ(state.waitingCount, std::nullopt);
  EXPECT_EQ(state.watchedCount, 1);
  EXPECT_EQ(state.finishTitle, "Set up later");
  EXPECT_TRUE(state.canFinish);
}

TEST_F(OnboardingScreenStateTest, CompletionCountsWhatStillNeedsALook) {
  ASSERT_TRUE(draft.receive({search, OnboardingIssue{"/src/x", "denied"}}));
  ASSERT_TRUE(draft.receive({search, OnboardingIssue{"/src/y", "denied"}}));
  inspect("a", inspection({finding("f1", Kind::Diverged), finding("f2", Kind::Detached)}, 3));
  inspect("b", inspection({}, 4));
  inspect("watched", inspection({finding("w", Kind::Diverged)}));  // not added: not counted
  draft.ignore("a", "f2");
  OnboardingSourceIssueDismissals dismissals;
  // Issue, root id and session must all match the draft's own, otherwise /src/x would still count
  // below.
  dismissals.ignore({"/src/x", "denied"}, draft.roots()[0].id, draft.session());

  OnboardingCompletionState state(draft, dismissals);
  ASSERT_EQ(state.rows.size(), 2);
  EXPECT_EQ(state.rows[0].id(), "a");
  EXPECT_EQ(state.attentionCount, 2);  // f1 and /src/y
  EXPECT_EQ(state.incompleteCheckCount, 0);
  // 3 waiting in a and 4 in b make 7. The watched count of 3 is these two rows plus the one
  // watched before setup.
  EXPECT_EQ(state.waitingCount, 7);
  EXPECT_EQ(state.watchedCount, 3);
  EXPECT_EQ(state.finishTitle, "Finish");

  // A failed check: one more to look at, one more incomplete, waiting unknown.
  ASSERT_TRUE(draft.receive({*draft.beginInspection("b"), OnboardingEvent::Failure{"git broke"}}));
  state = OnboardingCompletionState(draft, dismissals);
  EXPECT_EQ(state.attentionCount, 3);
  EXPECT_EQ(state.incompleteCheckCount, 1);
  EXPECT_EQ(state.waitingCount, std::nullopt);
}

TEST_F(OnboardingScreenStateTest, CompletionWaitingCountIsUnknownWhenItWouldNotFit) {
  // The maximum plus 0 still fits and is reported exactly. With 1 waiting in b the sum would leave
  // the range of qint64, so the count becomes nullopt instead of wrapping round.
  const qint64 most = std::numeric_limits<qint64>::max();
  inspect("a", inspection({}, most));
  inspect("b", inspection({}, 0));
  EXPECT_EQ(OnboardingCompletionState(draft).waitingCount, most);
  inspect("b", inspection({}, 1));
  EXPECT_EQ(OnboardingCompletionState(draft).waitingCount, std::nullopt);
}

TEST_F(OnboardingScreenStateTest, CompletionFollowsTheSavingPhases) {
  // While the save is under way finishing is not offered again. The value returned here goes back
  // to saveFailed with the error, after which the button reads Retry and works again.
  const OnboardingFinish finish = draft.prepareFinish();
  EXPECT_FALSE(OnboardingCompletionState(draft).canFinish);
  draft.saveFailed("disk full", finish);
  const OnboardingCompletionState failed(draft);
  EXPECT_EQ(failed.finishTitle, "Retry");
  EXPECT_TRUE(failed.canFinish);
}

}  // namespace
}  // namespace orvane
