#include "app/core/setup/onboarding_review.h"

#include "app/core/configuration/raw_value_table.h"

namespace orvane {

namespace {

constexpr RawValueTable<OnboardingReviewKind, 3> reviewKinds{{{
    {OnboardingReviewKind::PruneWorktrees, "pruneWorktrees"},
    {OnboardingReviewKind::Cleanup, "cleanup"},
    {OnboardingReviewKind::Publish, "publish"},
}}};

}  // namespace

QString rawValue(OnboardingReviewKind kind) { return reviewKinds.rawValue(kind); }

std::optional<OnboardingReviewKind> reviewKindFromRawValue(const QString& text) {
  return reviewKinds.fromRawValue(text);
}

std::optional<QString> OnboardingReviewAvailability::reason() const {
  if (const auto* unavailable = std::get_if<Unavailable>(&value_)) return unavailable->reason;
  return std::nullopt;
}

}  // namespace orvane
