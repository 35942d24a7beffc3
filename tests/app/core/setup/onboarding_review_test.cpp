/*
 * Checks the values that describe a review to be done after setup: whether it is available, how
 * its kinds and the safety fields are spelled, and when one review covers another. Availability
 * holds either a typed-name flag or a reason, and both the case and its payload decide equality.
 * Coverage is wider for pruning worktrees than for a cleanup.
 */
#include "app/core/setup/onboarding_review.h"

#include <gtest/gtest.h>

#include "app/core/setup/onboarding_owned_field.h"
#include "tests/app/core/qt_printers.h"

namespace orvane {
namespace {

TEST(OnboardingReviewTest, AvailabilityComparesCaseAndPayload) {
  using A = OnboardingReviewAvailability;
  EXPECT_EQ(A::available(true), A::available(true));
  EXPECT_NE(A::available(true), A::available(false));
  EXPECT_NE(A::unavailable("no upstream"), A::unavailable("locked"));
  EXPECT_EQ(A::unavailable("locked"), A::unavailable("locked"));
  // A false flag and an empty reason still differ, because the case is compared as well.
  EXPECT_NE(A::available(false), A::unavailable(""));

  EXPECT_TRUE(A::available(true).requiresTypedName());
  EXPECT_EQ(A::available(true).reason(), std::nullopt);
  EXPECT_FALSE(A::unavailable("locked").isAvailable());
  EXPECT_FALSE(A::unavailable("locked").requiresTypedName());
  EXPECT_EQ(A::unavailable("locked").reason(), "locked");
}

TEST(OnboardingReviewTest, KindTextsAreTheExactCaseNames) {
  const QStringList reviewKinds{"pruneWorktrees", "cleanup", "publish"};
  // Positions are cast to enum values, so the texts must stand in enumerator order.
  for (int i = 0; i < reviewKinds.size(); ++i) {
    EXPECT_EQ(rawValue(OnboardingReviewKind(i)), reviewKinds[i]);
    EXPECT_EQ(reviewKindFromRawValue(reviewKinds[i]), OnboardingReviewKind(i));
  }
  EXPECT_EQ(reviewKindFromRawValue("Publish"), std::nullopt);

  const QStringList safetyFields{"publish", "pushTags", "pullRebase", "cleanup"};
  for (int i = 0; i < safetyFields.size(); ++i) {
    EXPECT_EQ(rawValue(OnboardingSafetyField(i)), safetyFields[i]);
    EXPECT_EQ(safetyFieldFromRawValue(safetyFields[i]), OnboardingSafetyField(i));
  }
  EXPECT_EQ(safetyFieldFromRawValue("pushtags"), std::nullopt);
}

TEST(OnboardingReviewTest, APruneCoversEveryPruneOfItsRepositoryAndOtherReviewsOnlyThemselves) {
  using Kind = OnboardingReviewKind;
  const OnboardingReview prune{"/w/a", "missingWorktree:/w/a-1", "/w/a-1", Kind::PruneWorktrees};
  const OnboardingReview cleanup{"/w/a", "cleanup:done", "done", Kind::Cleanup};
  struct Case {
    OnboardingReview asked;
    bool covered;
  };
  // The second case shares only repository and kind with prune and is still covered. The third has
  // the same finding and target but names /w/b, so the repository decides.
  const Case cases[] = {
      {prune, true},
      {{"/w/a", "missingWorktree:/w/a-2", "/w/a-2", Kind::PruneWorktrees}, true},
      {{"/w/b", "missingWorktree:/w/a-1", "/w/a-1", Kind::PruneWorktrees}, false},
      {cleanup, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(prune.covers(c.asked), c.covered)
        << (c.asked.repositoryID + " " + c.asked.findingID).toStdString();
  }
  EXPECT_TRUE(cleanup.covers(cleanup));
  // Same repository and kind but another finding: for a cleanup that is not covered.
  EXPECT_FALSE(cleanup.covers({"/w/a", "cleanup:old", "old", Kind::Cleanup}));
  EXPECT_FALSE(cleanup.covers(prune));
}

}  // namespace
}  // namespace orvane
