/*
 * Decides which repair fits a finding, and when one repair stands for another. `reviewOf` turns a
 * finding into a review by way of `reviewKindFor`, and `covers` then compares such reviews. The
 * kind texts come from one table, so reading and writing agree.
 */
#include "app/core/setup/onboarding_review.h"

#include "app/core/configuration/raw_value_table.h"

namespace orvane {

namespace {

constexpr RawValueTable<OnboardingReviewKind, 3> reviewKinds{{{
    {OnboardingReviewKind::PruneWorktrees, "pruneWorktrees"},
    {OnboardingReviewKind::Cleanup, "cleanup"},
    {OnboardingReviewKind::Publish, "publish"},
}}};

std::optional<OnboardingReviewKind> reviewKindFor(OnboardingFindingKind kind) {
  switch (kind) {
    case OnboardingFindingKind::MissingWorktree:
      return OnboardingReviewKind::PruneWorktrees;
    case OnboardingFindingKind::Cleanup:
      return OnboardingReviewKind::Cleanup;
    case OnboardingFindingKind::NoUpstream:
      return OnboardingReviewKind::Publish;
    // These four kinds are listed without a default, which lets the compiler point out a finding
    // kind added later.
    case OnboardingFindingKind::FolderUnavailable:
    case OnboardingFindingKind::Detached:
    case OnboardingFindingKind::Diverged:
    case OnboardingFindingKind::OperationInProgress:
      break;
  }
  return std::nullopt;
}

}  // namespace

QString rawValue(OnboardingReviewKind kind) { return reviewKinds.rawValue(kind); }

std::optional<OnboardingReviewKind> reviewKindFromRawValue(const QString& text) {
  return reviewKinds.fromRawValue(text);
}

bool OnboardingReview::covers(const OnboardingReview& asked) const {
  if (*this == asked) return true;
  // For pruning, the finding and target are left out: a prune for worktree A covers one for
  // worktree B in the same repository. Cleanup and publish reviews cover only an equal review.
  return kind == OnboardingReviewKind::PruneWorktrees && kind == asked.kind &&
         repositoryID == asked.repositoryID;
}

std::optional<OnboardingReview> reviewOf(const QString& repositoryID,
                                         const OnboardingFinding& finding) {
  const std::optional<OnboardingReviewKind> kind = reviewKindFor(finding.kind);
  if (!kind) return std::nullopt;
  // The finding's id and target are copied, so the review stays valid after the inspection is
  // gone.
  return OnboardingReview{repositoryID, finding.id, finding.target, *kind};
}

std::optional<QString> OnboardingReviewAvailability::reason() const {
  if (const auto* unavailable = std::get_if<Unavailable>(&value_)) return unavailable->reason;
  return std::nullopt;
}

}  // namespace orvane
