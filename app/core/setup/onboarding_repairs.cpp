#include "app/core/setup/onboarding_repairs.h"

namespace orvane {

void OnboardingRepairs::succeeded(const OnboardingReview& review) {
  failed_.removeIf([&](const auto& failure) { return failure.first == review; });
  if (!succeeded_.contains(review)) succeeded_.append(review);
}

void OnboardingRepairs::failed(const OnboardingReview& review, const QString& error) {
  failed_.removeIf([&](const auto& failure) { return failure.first == review; });
  failed_.append({review, error});
}

bool OnboardingRepairs::settles(const QString& repositoryID,
                                const OnboardingFinding& finding) const {
  for (const OnboardingReview& review : succeeded_) {
    if (review.repositoryID != repositoryID) continue;
    if (review.findingID == finding.id) return true;
    if (review.kind == OnboardingReviewKind::PruneWorktrees &&
        finding.kind == OnboardingFindingKind::MissingWorktree) {
      return true;
    }
  }
  return false;
}

std::optional<QString> OnboardingRepairs::failure(const OnboardingReview& review) const {
  for (const auto& [failed, error] : failed_) {
    if (failed == review) return error;
  }
  return std::nullopt;
}

}  // namespace orvane
