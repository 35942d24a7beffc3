#pragma once

// Saving a finished setup into config.json: the configuration current at
// that moment, read as setup sees it, merged with the finish, checked against
// the engine's rules and written back.

#include <QStringList>

#include <exception>
#include <functional>
#include <memory>

#include "app/core/configuration/configuration.h"
#include "app/core/setup/onboarding_services.h"

class QObject;
template <typename T>
class QPromise;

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
    /// The repository paths the engine gave entries of the configuration
    /// that neither its scan nor git's files name; they name entries only.
    /// Initialised, so that a store without them may leave it out.
    QStringList engineNamedRepositories{};
    /// Throws EngineRefusal with the engine's message when the engine would
    /// refuse the configuration as its file, and what else failed when the
    /// engine could not tell; runs on a worker thread. None: nothing is
    /// checked.
    std::function<void(const Configuration&)> check;
  };

  explicit OnboardingConfigurationCommit(Store store);
  /// A commit still being checked then ends unsaved, and its future with it.
  ~OnboardingConfigurationCommit() override;

  /// Reads and merges on the calling thread. A merge that changes nothing
  /// writes nothing. Without a check the future is ready when this returns;
  /// with one, the calling thread's event loop writes the configuration once
  /// the engine accepted it, merging again first when the file changed
  /// meanwhile. The future holds the merged settings, the configuration as
  /// setup sees it once saved. It fails with OnboardingConflict when the merge
  /// collides, with the engine's refusal, with the failure that kept the
  /// engine from checking, or with the error of a failed read or write, and
  /// nothing is written then.
  QFuture<OnboardingSettings> commitFinish(const OnboardingFinish& finish) override;

 private:
  using Outcome = std::shared_ptr<QPromise<OnboardingSettings>>;
  struct Merged {
    Configuration current;  // the file merged into
    Configuration next;     // what is written over it
    OnboardingSettings settings;
  };
  void attempt(const OnboardingFinish& finish, const Outcome& outcome, int round);
  void checked(const OnboardingFinish& finish, const Outcome& outcome, int round,
               const Merged& merged, std::exception_ptr failure);

  std::shared_ptr<const Store> store_;
  std::unique_ptr<QObject> context_;  // where checks report back; pending ones go with it
};

}  // namespace orvane
