/*
 * Checks how the repairs requested during setup are offered once the main window's model has its
 * scan. A harness answers the engine's commands with canned text, a real AppModel turns that into
 * rows and cleanup candidates, and the runner matches its queued reviews against them. For each
 * match it calls the show callback and raises the model's own confirmation, and goes on once that
 * one is dismissed or confirmed. The answers must be set before the start or rescan that is to
 * read them.
 */
#include "app/ui/setup/onboarding_review_runner.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "app/ui/model/app_model.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/ui/app_model_fixture.h"

namespace orvane {
namespace {

using testing::ModelHarness;
using testing::scanReport;
using testing::waitUntil;
using Kind = OnboardingReviewKind;

// /w/a on main, with a missing worktree, an unpublished branch "feature" and
// a merged one, "done".
QByteArray scanOfA() {
  // All three rows carry the same missing worktree and prune token, as these belong to the
  // repository and not to a branch.
  const QByteArray main =
      R"({"path":"/w/a","repo_path":"/w/a","name":"a","branch":"main","upstream":"refs/remotes/origin/main",)"
      R"("head":"abc","ahead":0,"behind":0,"diverged":false,"dirty":false,"detached":false,)"
      R"("no_upstream":false,"not_checked_out":false,"production":false,"commits":[],)"
      R"("missing_worktrees":["/w/a-gone"],"prune_token":"p1"})";
  // Without an upstream and not checked out: this is the row the Publish reviews of "feature"
  // find.
  const QByteArray feature =
      R"({"path":"/w/a","repo_path":"/w/a","name":"a","branch":"feature","upstream":"",)"
      R"("head":"def","ahead":0,"behind":0,"diverged":false,"dirty":false,"detached":false,)"
      R"("no_upstream":true,"not_checked_out":true,"production":false,"commits":[],)"
      R"("missing_worktrees":["/w/a-gone"],"prune_token":"p1"})";
  // Made from the text of "feature", so both replacements must match it to the letter. If the
  // order of the keys above changes, they replace nothing and the branch "done" is missing from
  // the scan.
  QByteArray done = feature;
  done.replace(R"("branch":"feature","upstream":"")", R"("branch":"done","upstream":"refs/remotes/origin/done")");
  done.replace(R"("no_upstream":true)", R"("no_upstream":false)");
  return scanReport({main, feature, done});
}

TEST(OnboardingReviewRunnerTest, OffersEachRepairInTurnAsTheModelsOwnConfirmation) {
  ModelHarness harness;
  harness.scanAnswers(scanOfA());
  // This makes "done" a cleanup candidate. The scan alone does not, as the last test shows.
  harness.engine.reply(
      "list", R"([{"path":"/w/a","branch":"done","name":"a","files":[],"token":"","dirty":false}])" "\n");
  AppModel& model = harness.start();
  ASSERT_TRUE(harness.settle());
  // The candidates have to be there before the runner starts, or the cleanup would find nothing to
  // offer and be skipped like the publish of an unknown branch.
  ASSERT_TRUE(waitUntil([&] { return !model.cleanupCandidates().isEmpty(); }, "the candidates"));

  int shown = 0;
  OnboardingReviewRunner runner(model, [&] { ++shown; });
  runner.run({{"/w/a", "wt", "/w/a-gone", Kind::PruneWorktrees},
              {"/w/a", "gone", "published-meanwhile", Kind::Publish},  // skipped: nothing to do
              {"/w/a", "new", "feature", Kind::Publish},
              {"/w/a", "merged", "done", Kind::Cleanup}});
  QStringList offered;
  // Three turns for four reviews, because the second names a branch the scan does not hold.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(waitUntil([&] { return model.settingsActionPrompt().has_value(); },
                          "a confirmation after " + offered.join(", ").toStdString()));
    offered.append(model.settingsActionPrompt()->verb);
    // The show callback runs once for each offer and not for the skipped review, so the count
    // stays level with the turns: 1, 2, 3.
    EXPECT_EQ(shown, i + 1);
    // The next offer comes only after this one is closed.
    model.dismissActionPrompt();
  }
  EXPECT_EQ(offered, QStringList({"prune-worktrees", "publish", "cleanup"}));
  EXPECT_TRUE(runner.waiting().isEmpty());
  // An empty queue does not prove that no offer is still on its way, so the prompt is watched for
  // a while longer.
  EXPECT_TRUE(testing::holdsFor([&] { return !model.settingsActionPrompt().has_value(); },
                                "nothing more to be offered, well past the turn the next offer would come on",
                                std::chrono::milliseconds(300)));
}

TEST(OnboardingReviewRunnerTest, DuringARefreshItAnswersAtOnceAndOffersWhatTheRowsOnShowHold) {
  ModelHarness harness;
  // Started without a scan answer, so the model does not know /w/a yet.
  AppModel& model = harness.start();
  ASSERT_TRUE(harness.settle());
  int shown = 0;
  OnboardingReviewRunner runner(model, [&] { ++shown; });
  const OnboardingReview prune{"/w/a", "wt", "/w/a-gone", Kind::PruneWorktrees};

  // The repository setup just added is not on show yet: the window opens
  // now, the confirmation once the refresh has brought it.
  harness.scanAnswers(scanOfA());
  model.rescan();
  ASSERT_TRUE(model.isRefreshing());
  runner.run({prune});
  // The callback has run although there is nothing to confirm yet. It runs again with the
  // confirmation, which makes 2 below.
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(model.settingsActionPrompt().has_value());
  ASSERT_TRUE(waitUntil([&] { return model.settingsActionPrompt().has_value(); },
                        "the confirmation after the refresh"));
  EXPECT_EQ(model.settingsActionPrompt()->verb, "prune-worktrees");
  EXPECT_EQ(shown, 2);
  model.dismissActionPrompt();

  // Now it is on show: the confirmation opens at once, refresh or not.
  model.rescan();
  ASSERT_TRUE(model.isRefreshing());
  runner.run({prune});
  // Checked without waiting: the offer must be made within run() itself while the refresh is still
  // going on.
  ASSERT_TRUE(model.settingsActionPrompt().has_value());
  EXPECT_EQ(model.settingsActionPrompt()->verb, "prune-worktrees");
  EXPECT_EQ(shown, 3);
  // Lets the refresh finish before the harness is taken down.
  ASSERT_TRUE(harness.settle());
}

TEST(OnboardingReviewRunnerTest, SaysWhatEachConfirmedRepairCameToAndForgetsOneSkipped) {
  ModelHarness harness;
  harness.scanAnswers(scanOfA());
  // The prune is made to fail and the publish to succeed, so that both outcomes reach the signal.
  harness.answer("prune-worktrees", 1,
                 R"({"error":"missing worktrees changed; review cleanup again"})", 1);
  harness.answer("publish", 1, "{}\n");
  AppModel& model = harness.start();
  ASSERT_TRUE(harness.settle());
  OnboardingReviewRunner runner(model, {});
  QList<std::pair<OnboardingReview, std::optional<QString>>> ended;
  QObject::connect(&runner, &OnboardingReviewRunner::reviewEnded,
                   [&](const OnboardingReview& review, const std::optional<QString>& failure) {
                     ended.append({review, failure});
                   });
  const OnboardingReview prune{"/w/a", "wt", "/w/a-gone", Kind::PruneWorktrees};
  const OnboardingReview publish{"/w/a", "new", "feature", Kind::Publish};
  const OnboardingReview cleanup{"/w/a", "merged", "done", Kind::Cleanup};
  runner.run({prune, publish});

  // An ASSERT in a lambda leaves only the lambda, so the test goes on after a failed step. The
  // size check further down therefore has to come before ended is indexed.
  const auto confirmNext = [&](const char* verb) {
    ASSERT_TRUE(waitUntil([&] { return model.settingsActionPrompt().has_value(); }, verb));
    ASSERT_EQ(model.settingsActionPrompt()->verb, verb);
    model.confirmAction(*model.settingsActionPrompt(), "");
    ASSERT_TRUE(harness.settle());
  };
  confirmNext("prune-worktrees");
  confirmNext("publish");
  ASSERT_EQ(ended.size(), 2);
  EXPECT_EQ(ended[0].first, prune);
  // The failure is the engine's own error text, passed on unchanged. A success has no text at all,
  // as the second entry shows.
  EXPECT_EQ(ended[0].second, "missing worktrees changed; review cleanup again");
  EXPECT_EQ(ended[1].first, publish);
  EXPECT_EQ(ended[1].second, std::nullopt);

  // A repair cancelled in its sheet ends nothing; a later action of the row is no repair.
  harness.engine.reply("list", R"([{"path":"/w/a","branch":"done","name":"a","files":[],)"
                               R"("token":"","dirty":false}])" "\n");
  // The candidate list set just above reaches the model only with a new scan.
  model.rescan();
  ASSERT_TRUE(harness.settle());
  runner.run({cleanup});
  ASSERT_TRUE(waitUntil([&] { return model.settingsActionPrompt().has_value(); }, "the cleanup"));
  // Copied before the dismissal, which takes the prompt away from the model.
  const ActionPrompt asked = *model.settingsActionPrompt();
  model.dismissActionPrompt();
  // The runner lets go of the cancelled repair in a later turn of the event loop. Without this
  // wait the cleanup requested next could be taken for that repair.
  testing::waitUntilIdle("the runner to forget the repair cancelled in its sheet");
  // The same repository and candidate the runner had offered, so nothing in the request itself
  // tells the two apart.
  model.request("cleanup", asked.repository, asked.candidate);
  ASSERT_TRUE(model.actionPrompt().has_value());
  model.confirmAction(*model.actionPrompt(), "");
  ASSERT_TRUE(harness.settle());
  // Still the two from before: neither the cancelled cleanup nor the one confirmed by hand was
  // reported.
  EXPECT_EQ(ended.size(), 2);
}

TEST(OnboardingReviewRunnerTest, FindsNothingToOfferForARepositoryTheScanDoesNotShow) {
  ModelHarness harness;
  harness.scanAnswers(scanOfA());
  AppModel& model = harness.start();
  ASSERT_TRUE(harness.settle());
  // Each review fails for its own reason: /w/b is not in the scan, main already has an upstream,
  // and no "list" answer was set, so "done" is no cleanup candidate here.
  for (const OnboardingReview& review :
       {OnboardingReview{"/w/b", "wt", "/w/b-gone", Kind::PruneWorktrees},
        OnboardingReview{"/w/a", "new", "main", Kind::Publish},
        OnboardingReview{"/w/a", "merged", "done", Kind::Cleanup}}) {
    // Asked without a runner: the match needs only the review and the model.
    EXPECT_EQ(OnboardingReviewRunner::promptFor(review, model), std::nullopt)
        << review.target.toStdString();
  }
}

}  // namespace
}  // namespace orvane
