// Action requests, confirmation and running one action through the engine.

#include "app/ui/app_model.h"

namespace orvane {

// The repository works out its settings against the model's current configuration_, and nothing is
// stored here. A caller that keeps the result across a configuration change holds the earlier
// answer, so ask again after such a change rather than reusing it.
SafetySettings AppModel::safety(const Repository& repository) const {
  return repository.settings(configuration_);
}

void AppModel::activate(const Repository&) {}

void AppModel::request(const QString&, const Repository&, const std::optional<CleanupCandidate>&,
                       bool) {}

void AppModel::requestCurrent(const QString&, const Repository&,
                              const std::optional<CleanupCandidate>&, bool) {}

void AppModel::confirmAction(const ActionPrompt&, const QString&, bool) {}

void AppModel::dismissActionPrompt() {}

void AppModel::requestCleanup(const CleanupCandidate&) {}

void AppModel::presentCleanup() {}

void AppModel::perform(const QString&, const Repository&, const std::optional<QString>&, bool,
                       const std::optional<QString>&) {}

}  // namespace orvane
