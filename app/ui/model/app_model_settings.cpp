// Settings changes, all written through save().

#include "app/core/engine_client/engine_failure.h"
#include "app/core/engine_client/error_description.h"
#include "app/ui/model/app_model.h"
#include "app/ui/model/refresh_timer.h"

namespace orvane {
namespace {

bool allUnset(const SafetySettings& settings) { return settings == SafetySettings(); }

// The usual list move: the elements at `source` keep their relative order and
// land before the element that stood at `destination` (at the end when it is
// the list's length). Offsets outside the list are ignored.
QStringList moved(const QStringList& list, const QSet<int>& source, int destination) {
  QStringList before, taken, after;
  for (int offset = 0; offset < list.size(); ++offset) {
    if (source.contains(offset)) {
      taken.append(list[offset]);
    } else if (offset < destination) {
      before.append(list[offset]);
    } else {
      after.append(list[offset]);
    }
  }
  return before + taken + after;
}

}  // namespace

bool AppModel::save(const Configuration& configuration) {
  if (!hasAcceptedAgreement_ || !configurationLoaded_) return false;
  try {
    saveConfiguration(configuration);
  } catch (const std::exception& error) {
    // The published configuration stays what the file still holds.
    setErrorMessage(errorDescription(error));
    return false;
  }
  return true;
}

void AppModel::saveConfiguration(const Configuration& configuration) {
  if (!hasAcceptedAgreement_ || !configurationLoaded_) {
    throw EngineFailure(QStringLiteral("The configuration is not loaded, so nothing can be saved."));
  }
  store_.save(configuration);
  setConfiguration(configuration);
  restartTimer();
  rescan();
}

void AppModel::setSafety(const SafetySettings& settings,
                         const std::optional<QString>& repositoryPath) {
  Configuration copy = configuration_;
  if (!repositoryPath) {
    copy.safetyDefaults = settings;
  } else if (allUnset(settings)) {
    copy.repoSafety.remove(*repositoryPath);
  } else {
    copy.repoSafety.insert(*repositoryPath, settings);
  }
  save(copy);
}

void AppModel::moveRepositories(const QSet<int>& source, int destination) {
  Configuration copy = configuration_;
  // The whole order is rebuilt from what the last refresh found, so entries
  // of repositories no longer reported leave it.
  QStringList order;
  for (const Repository& repository : repositoryRepresentatives()) order.append(repository.repoPath);
  copy.repositoryOrder = moved(order, source, destination);
  save(copy);
}

void AppModel::setInterval(qint64 seconds) {
  Configuration copy = configuration_;
  copy.intervalSeconds = clampedInterval(seconds);
  save(copy);
}

}  // namespace orvane
