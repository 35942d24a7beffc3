/*
 * Turns each engine read into a future of events. `started` runs the read on a reserved pool
 * thread, pairs every payload with its job, and returns the future together with a function that
 * cancels it. Both methods copy what the task needs into it, so a running read does not refer back
 * to the service object.
 */
#include "app/core/setup/onboarding_engine_read_service.h"

#include <QPromise>
#include <QThreadPool>

#include <memory>

#include "app/core/discovery/discovery_cancellation.h"
#include "app/core/setup/onboarding_engine_reads.h"

namespace orvane {
namespace {

using Read = std::function<void(DiscoveryCancellation&, const OnboardingDelivery&)>;

/// Runs `read` on a thread of its own (never queued behind other work),
/// each payload an event of `job`.
OnboardingReadOperation started(const OnboardingJob& job, Read read) {
  auto promise = std::make_shared<QPromise<OnboardingEvent>>();
  auto cancellation = std::make_shared<DiscoveryCancellation>();
  promise->start();
  QFuture<OnboardingEvent> events = promise->future();
  QThreadPool* pool = QThreadPool::globalInstance();
  // `startOnReservedThread` uses up this reservation, so each start needs a `reserveThread` of its
  // own just before it.
  pool->reserveThread();
  pool->startOnReservedThread([promise, cancellation, job, read = std::move(read)] {
    read(*cancellation, [&](const OnboardingEvent::Payload& payload) {
      promise->addResult(OnboardingEvent{job, payload});
    });
    promise->finish();
  });
  return {events, [cancellation, events]() mutable {
            // The token tells the read itself to stop; cancelling the future as well makes any
            // later `addResult` a no-op.
            cancellation->cancel();
            events.cancel();
          }};
}

}  // namespace

OnboardingEngineReadService::OnboardingEngineReadService(EngineClient client, Settings settings)
    : client_(std::move(client)), settings_(std::move(settings)) {}

OnboardingReadOperation OnboardingEngineReadService::searchRoot(const OnboardingJob& job,
                                                                const QString& path) {
  return started(job, [client = client_, path](DiscoveryCancellation& cancellation,
                                               const OnboardingDelivery& deliver) {
    searchWithEngine(client, path, cancellation, deliver);
  });
}

OnboardingReadOperation OnboardingEngineReadService::inspectRepository(
    const OnboardingJob& job, const OnboardingRepository& repository) {
  // Taken by value before the task starts, so a later change of settings does not reach an
  // inspection already under way.
  const SafetySettings safety = settings_(repository.id);
  return started(job, [client = client_, repository, safety](DiscoveryCancellation& cancellation,
                                                             const OnboardingDelivery& deliver) {
    inspectWithEngine(client, repository, safety, cancellation, deliver);
  });
}

}  // namespace orvane
