/*
 * Builds the default branch patterns once, on first use, and hands out that same list.
 */
#include "app/core/setup/onboarding_policy.h"

namespace orvane {

const QStringList& OnboardingPolicy::defaultGuardedBranches() {
  static const QStringList patterns{"main", "master", "production", "prod", "release/*"};
  return patterns;
}

}  // namespace orvane
