#pragma once

// The setup's reads over the engine, each on a worker thread of its own.

#include <functional>

#include "app/core/configuration.h"
#include "app/core/engine_client.h"
#include "app/core/setup/onboarding_services.h"

namespace orvane {

class OnboardingEngineReadService : public OnboardingReadService {
 public:
  /// `configuration` gives the application's configuration, whose settings
  /// for a repository its inspection reads it under; called on the main thread.
  OnboardingEngineReadService(EngineClient client, std::function<Configuration()> configuration);

  /// A failed search ends with its `Failure` event; `Finished` only once the
  /// engine ended complete. Cancelling stops the engine and delivers nothing more.
  OnboardingReadOperation searchRoot(const OnboardingJob& job, const QString& path) override;
  /// One `inspection` or `Failure` event.
  OnboardingReadOperation inspectRepository(const OnboardingJob& job,
                                            const OnboardingRepository& repository) override;

 private:
  EngineClient client_;
  std::function<Configuration()> configuration_;
};

}  // namespace orvane
