/*
 * Orders scopes for ordered maps and hashes scopes and jobs over the same fields their equality
 * compares, so equal values hash alike.
 */
#include "app/core/setup/onboarding_jobs.h"

namespace orvane {

std::strong_ordering OnboardingScope::operator<=>(const OnboardingScope& other) const {
  if (isInspection_ != other.isInspection_) return isInspection_ <=> other.isInspection_;
  if (isInspection_) return repositoryID_.compare(other.repositoryID_) <=> 0;
  // Equality is settled first, so the single `<` below is enough to tell less from greater.
  if (rootID_ == other.rootID_) return std::strong_ordering::equal;
  return rootID_ < other.rootID_ ? std::strong_ordering::less : std::strong_ordering::greater;
}

size_t qHash(const OnboardingScope& scope, size_t seed) {
  return qHashMulti(seed, scope.isInspection(), scope.rootID(), scope.repositoryID());
}

size_t qHash(const OnboardingJob& job, size_t seed) {
  return qHashMulti(seed, job.session, job.revision, job.id, job.scope);
}

}  // namespace orvane
