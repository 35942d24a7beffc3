/*
 * Answers whether a requested repair can be offered, from the repository's effective settings. The
 * service looks up the subject by repository id, lets the free function decide, and wraps the
 * answer in a future that is already finished.
 */
#include "app/core/setup/onboarding_review_answers.h"

#include <QPromise>

namespace orvane {

OnboardingReviewAvailability reviewAvailability(const OnboardingReview& review,
                                                const OnboardingReviewSubject& subject) {
  using Availability = OnboardingReviewAvailability;
  switch (review.kind) {
    case OnboardingReviewKind::PruneWorktrees:
      // Pruning depends on no policy switch.
      break;
    case OnboardingReviewKind::Cleanup:
      if (subject.safety.cleanup == CleanupPolicy::Off) {
        return Availability::unavailable(
            QStringLiteral("Cleanup is off for this repository, so orvane never offers to remove "
                           "its branches. Turn cleanup on to review the removal."));
      }
      break;
    case OnboardingReviewKind::Publish:
      if (subject.safety.publish == PublishPolicy::Off) {
        return Availability::unavailable(
            QStringLiteral("Publishing is off for this repository."));
      }
      break;
  }
  // Reached only when no policy refused; production does not block the repair, it only adds the
  // typed name.
  return Availability::available(subject.production);
}

QFuture<OnboardingReviewAvailability> OnboardingPolicyReviewService::reviewAvailability(
    const OnboardingReview& review) {
  QPromise<OnboardingReviewAvailability> promise;
  QFuture<OnboardingReviewAvailability> future = promise.future();
  promise.start();
  // The lookup runs inside this call on the caller's thread, so its rule about the main thread
  // applies to the caller too.
  const std::optional<OnboardingReviewSubject> subject = subject_(review.repositoryID);
  // The qualified name picks the free function; unqualified, the name would find this class's own
  // method. An unknown repository gets a reason, not a failed future.
  promise.addResult(subject ? orvane::reviewAvailability(review, *subject)
                            : OnboardingReviewAvailability::unavailable(QStringLiteral(
                                  "This repository is no longer part of the setup.")));
  promise.finish();
  return future;
}

}  // namespace orvane
