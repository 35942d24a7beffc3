#pragma once

// The services a setup host provides: reading folders and repositories,
// saving a finished setup, and telling whether a repair can be offered.
// Nothing in the application implements them yet.

#include <QFuture>

#include <functional>

#include "app/core/setup/onboarding_finish.h"
#include "app/core/setup/onboarding_jobs.h"
#include "app/core/setup/onboarding_repository.h"
#include "app/core/setup/onboarding_review.h"

namespace orvane {

/// One running read. `events` delivers the read's events in order (a
/// QFutureWatcher hands them to the main thread) and ends when the read
/// ends, normally or with an exception. `cancel` stops the read; any thread
/// may call it, any number of times.
struct OnboardingReadOperation {
  QFuture<OnboardingEvent> events;
  std::function<void()> cancel;
};

class OnboardingReadService {
 public:
  virtual ~OnboardingReadService() = default;
  /// Starts the folder search of `job`, a root-scope job, over the root's
  /// `path`; every event carries `job`.
  virtual OnboardingReadOperation searchRoot(const OnboardingJob& job, const QString& path) = 0;
  /// Starts the inspection of `repository` for `job`, an inspection-scope
  /// job; every event carries `job`.
  virtual OnboardingReadOperation inspectRepository(const OnboardingJob& job,
                                                    const OnboardingRepository& repository) = 0;
};

class OnboardingCommitService {
 public:
  virtual ~OnboardingCommitService() = default;
  /// Merges `finish` into the settings current at that moment and stores the
  /// result, which the future holds. It ends with OnboardingConflict when the
  /// merge collides, or with the exception of a failed store; the settings
  /// are then unchanged.
  virtual QFuture<OnboardingSettings> commitFinish(const OnboardingFinish& finish) = 0;
};

class OnboardingReviewService {
 public:
  virtual ~OnboardingReviewService() = default;
  /// Whether `review` can be offered, and behind the typed repository name.
  virtual QFuture<OnboardingReviewAvailability> reviewAvailability(
      const OnboardingReview& review) = 0;
};

}  // namespace orvane
