#pragma once

// The setup's reads over the engine, each on a worker thread of its own.

#include <functional>

#include "app/core/configuration/safety_settings.h"
#include "app/core/engine_client/engine_client.h"
#include "app/core/setup/onboarding_services.h"

namespace orvane {

class OnboardingEngineReadService : public OnboardingReadService {
 public:
  /// The settings an inspection reads a repository under, by its id: those
  /// the setup would save for it. Called on the thread that starts the read.
  using Settings = std::function<SafetySettings(const QString& repositoryID)>;

  OnboardingEngineReadService(EngineClient client, Settings settings);

  /// A failed search ends with its `Failure` event; `Finished` only once the
  /// engine ended complete. Cancelling stops the engine and delivers nothing more.
  OnboardingReadOperation searchRoot(const OnboardingJob& job, const QString& path) override;
  /// One `inspection` or `Failure` event.
  OnboardingReadOperation inspectRepository(const OnboardingJob& job,
                                            const OnboardingRepository& repository) override;

 private:
  EngineClient client_;
  Settings settings_;
};

}  // namespace orvane
