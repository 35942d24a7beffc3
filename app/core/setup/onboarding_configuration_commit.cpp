#include "app/core/setup/onboarding_configuration_commit.h"

#include <QPromise>

#include "app/core/setup/onboarding_configuration.h"

namespace orvane {

QFuture<void> OnboardingConfigurationCommit::commitFinish(const OnboardingFinish& finish) {
  QPromise<void> promise;
  QFuture<void> future = promise.future();
  promise.start();
  try {
    const Configuration current = store_.load();
    const OnboardingSettings before = onboardingSettings(current, store_.scannedRepositories());
    const OnboardingSettings merged = finish.merging(before);
    store_.save(configurationWith(current, before, merged));
  } catch (...) {
    promise.setException(std::current_exception());
  }
  promise.finish();
  return future;
}

}  // namespace orvane
