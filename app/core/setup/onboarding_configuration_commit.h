#pragma once

// Saving a finished setup into config.json: the configuration current at
// that moment, read as setup sees it, merged with the finish and written back.

#include <QStringList>

#include <functional>

#include "app/core/configuration.h"
#include "app/core/setup/onboarding_services.h"

namespace orvane {

class OnboardingConfigurationCommit : public OnboardingCommitService {
 public:
  struct Store {
    /// The configuration as it is now; throws when it cannot be read.
    std::function<Configuration()> load;
    /// Writes the configuration; throws with the message the user reads.
    std::function<void(const Configuration&)> save;
    /// The repository paths the application's last scan found.
    std::function<QStringList()> scannedRepositories;
  };

  explicit OnboardingConfigurationCommit(Store store) : store_(std::move(store)) {}

  /// Works on the calling thread; the future is ready when it returns, with
  /// OnboardingConflict when the merge collides or the error of a failed
  /// read or write, and nothing written then.
  QFuture<void> commitFinish(const OnboardingFinish& finish) override;

 private:
  Store store_;
};

}  // namespace orvane
