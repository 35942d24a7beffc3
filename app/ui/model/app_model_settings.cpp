// Settings changes, all written through save(); those that add entries the
// engine resolves only once the engine has accepted the file they give.

#include <algorithm>

#include "app/core/engine_client/configuration_check.h"
#include "app/core/configuration/repository_entries.h"
#include "app/core/foundation/user_facing_failure.h"
#include "app/core/foundation/error_description.h"
#include "app/ui/model/app_model.h"
#include "app/ui/model/refresh_timer.h"

namespace orvane {
namespace {

/// Whether `after` holds an override or a production entry that `before`
/// does not. Only those can make the engine refuse a file it took before, so
/// a change that only removes entries needs no look from it.
bool addsEntries(const Configuration& before, const Configuration& after) {
  for (auto entry = after.repoSafety.cbegin(); entry != after.repoSafety.cend(); ++entry) {
    const auto was = before.repoSafety.constFind(entry.key());
    if (was == before.repoSafety.cend() || *was != *entry) return true;
  }
  return std::any_of(after.productionRepos.begin(), after.productionRepos.end(),
                     [&](const QString& entry) { return !before.productionRepos.contains(entry); });
}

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

bool AppModel::save(const ConfigurationChange& change) {
  if (!hasAcceptedAgreement_ || !configurationLoaded_) return false;
  try {
    saveChange(change);
  } catch (const std::exception& error) {
    // The published configuration stays what the file held when last read.
    setErrorMessage(errorDescription(error));
    return false;
  }
  return true;
}

void AppModel::saveConfiguration(const Configuration& configuration) {
  if (!hasAcceptedAgreement_ || !configurationLoaded_) {
    throw UserFacingFailure(
        QStringLiteral("The configuration is not loaded, so nothing can be saved."));
  }
  saveChange([configuration](const Configuration&) { return configuration; });
}

void AppModel::saveChecked(ConfigurationChange change, CheckedWrite write) {
  if (!hasAcceptedAgreement_ || !configurationLoaded_) return;
  if (!write) write = [this](const ConfigurationChange& accepted) { save(accepted); };
  checkedChanges_.append({std::move(change), std::move(write)});
  if (checkedChanges_.size() == 1) checkNextChange();
}

std::optional<Configuration> AppModel::fileForChange() {
  try {
    return store_.loadForChange();
  } catch (const std::exception& error) {
    setErrorMessage(errorDescription(error));
    return std::nullopt;
  }
}

void AppModel::checkNextChange() {
  while (!checkedChanges_.isEmpty()) {
    // The engine looks at the change made to the file as it is now.
    const std::optional<Configuration> current = fileForChange();
    if (!current) {
      checkedChanges_.removeFirst();
      continue;
    }
    const Configuration next = checkedChanges_.first().change(*current);
    if (!addsEntries(*current, next)) {
      const CheckedChange unchecked = checkedChanges_.takeFirst();
      unchecked.write(unchecked.change);
      continue;
    }
    if (quitting_) {  // no engine starts any more
      checkedChanges_.removeFirst();
      continue;
    }
    setCheckingSettings(true);
    const EngineClient client = client_;
    runInBackground<bool>(
        this,
        [client, next] {
          checkConfiguration(client, next);
          return true;
        },
        [this, next](const BackgroundOutcome<bool>& outcome) { finishCheck(next, outcome); });
    return;
  }
  setCheckingSettings(false);
}

void AppModel::finishCheck(const Configuration& checked, const BackgroundOutcome<bool>& outcome) {
  // The engine's answer holds only for what it saw: when the file changed
  // while it looked, the change is checked again over the new one, whether
  // it was accepted or refused (the entry it refused may be gone).
  const std::optional<Configuration> current = fileForChange();
  if (!current) {
    checkedChanges_.removeFirst();
    checkNextChange();
    return;
  }
  if (checkedChanges_.first().change(*current) != checked) {
    checkNextChange();
    return;
  }
  try {
    outcome.get();
  } catch (const std::exception& error) {
    checkedChanges_.removeFirst();
    if (!quitting_) {
      const QString refusal = QStringLiteral("The change was not saved: ") +
                              namingStrayEntries(checkFailureText(error), error);
      setErrorMessage(refusal);
      refusalShown_.emplace(refusal, refreshesStarted_);
    }
    checkNextChange();
    return;
  }
  const CheckedChange accepted = checkedChanges_.takeFirst();
  accepted.write(accepted.change);
  checkNextChange();
}

QString AppModel::namingStrayEntries(const QString& text, const std::exception& error) const {
  const auto* refusal = dynamic_cast<const EngineRefusal*>(&error);
  if (!refusal) return text;
  return refusalNamingEntries(text, refusedEntries(configuration_, refusal->message()));
}

void AppModel::setSafety(const SafetySettings& settings,
                         const std::optional<QString>& repositoryPath) {
  // What the user changed is what differs from the record on show, which is
  // the one in force; the change is made to the record the file holds when
  // it is written, so a switch edited by hand meanwhile keeps its value.
  if (!repositoryPath) {
    save([shown = configuration_.safetyDefaults, settings](Configuration configuration) {
      configuration.safetyDefaults = configuration.safetyDefaults.changed(shown, settings);
      return configuration;
    });
    return;
  }
  const QString& repository = *repositoryPath;
  saveChecked([shown = overrideOf(configuration_.repoSafety, repository), settings,
               repository](Configuration configuration) {
    const SafetySettings held = overrideOf(configuration.repoSafety, repository);
    setOverride(configuration.repoSafety, repository, held.changed(shown, settings));
    return configuration;
  });
}

void AppModel::moveRepositories(const QSet<int>& source, int destination) {
  // The whole order is rebuilt from what the last refresh found, so entries
  // of repositories no longer reported leave it.
  QStringList order;
  for (const Repository& repository : repositoryRepresentatives()) order.append(repository.repoPath);
  save([order = moved(order, source, destination)](Configuration configuration) {
    configuration.repositoryOrder = order;
    return configuration;
  });
}

void AppModel::setInterval(qint64 seconds) {
  save([seconds = clampedInterval(seconds)](Configuration configuration) {
    configuration.intervalSeconds = seconds;
    return configuration;
  });
}

}  // namespace orvane
