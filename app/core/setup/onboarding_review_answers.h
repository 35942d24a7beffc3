#pragma once

// Which repairs requested during setup the application can really run
// afterwards, each behind its own confirmation.

#include <QString>

#include <functional>
#include <optional>

#include "app/core/configuration/safety_settings.h"
#include "app/core/setup/onboarding_services.h"

namespace orvane {

/// A repository's settings as the setup would save them.
struct OnboardingReviewSubject {
  SafetySettings safety;  // effective: every switch set
  bool production = false;
};

/// Old worktree records can always be pruned; a removal needs cleanup and
/// publishing needs publishing to be allowed. A production repository asks
/// for its name to be typed.
OnboardingReviewAvailability reviewAvailability(const OnboardingReview& review,
                                                const OnboardingReviewSubject& subject);

class OnboardingPolicyReviewService : public OnboardingReviewService {
 public:
  /// `subject` looks a repository up (none when setup no longer knows it); main thread.
  using Subject = std::function<std::optional<OnboardingReviewSubject>(const QString& id)>;
  explicit OnboardingPolicyReviewService(Subject subject) : subject_(std::move(subject)) {}

  /// Ready at once.
  QFuture<OnboardingReviewAvailability> reviewAvailability(const OnboardingReview& review) override;

 private:
  Subject subject_;
};

}  // namespace orvane
