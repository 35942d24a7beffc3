#include "app/core/setup/onboarding_repairs.h"

#include <algorithm>

namespace orvane {

void OnboardingRepairs::succeeded(const OnboardingReview& review) {
  failed_.removeIf([&](const auto& failure) { return review.covers(failure.first); });
  if (!succeeded_.contains(review)) succeeded_.append(review);
}

void OnboardingRepairs::failed(const OnboardingReview& review, const QString& error) {
  failed_.removeIf([&](const auto& failure) { return review.covers(failure.first); });
  failed_.append({review, error});
}

bool OnboardingRepairs::settles(const QString& repositoryID,
                                const OnboardingFinding& finding) const {
  const std::optional<OnboardingReview> asked = reviewOf(repositoryID, finding);
  return asked && std::any_of(succeeded_.cbegin(), succeeded_.cend(),
                              [&](const OnboardingReview& ran) { return ran.covers(*asked); });
}

std::optional<QString> OnboardingRepairs::failure(const OnboardingReview& review) const {
  for (const auto& [failed, error] : failed_) {
    if (failed.covers(review)) return error;
  }
  return std::nullopt;
}

}  // namespace orvane
