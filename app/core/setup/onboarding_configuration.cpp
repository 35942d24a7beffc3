#include "app/core/setup/onboarding_configuration.h"

#include <QHash>

#include <algorithm>

#include "app/core/configuration/file_system_path.h"
#include "app/core/configuration/repository_identity.h"
#include "app/core/configuration/repository_names.h"

namespace orvane {
namespace {

/// The repository id an entry of config.json stands for. The engine applies
/// an override, a production entry or an exclusion to the whole repository
/// holding the path, however it is spelled (a trailing "/", a linked
/// worktree, a link, a separate git folder), so setup matches entries by
/// repository and names each by the path the engine reports for it; an entry
/// in no repository stands for its canonical path.
class EntryIDs {
 public:
  /// `reported`: repository paths the engine reported, which name
  /// repositories whose path git's files cannot tell.
  explicit EntryIDs(const QStringList& reported = {}) : names_(reported) {}

  const QString& of(const QString& entry) {
    auto known = ids_.constFind(entry);
    if (known == ids_.cend()) {
      known = ids_.insert(entry, names_.of(entry).value_or(FileSystemPath::canonical(entry)));
    }
    return known.value();
  }
  bool names(const QString& entry, const QString& id) { return key(entry) == key(id); }

 private:
  const QString& key(const QString& path) {
    auto known = keys_.constFind(path);
    if (known == keys_.cend()) known = keys_.insert(path, entryKey(path));
    return known.value();
  }

  RepositoryNames names_;
  QHash<QString, QString> ids_;
  QHash<QString, QString> keys_;
};

}  // namespace

OnboardingSettings onboardingSettings(const Configuration& configuration,
                                      const QStringList& scannedRepositories) {
  EntryIDs ids(scannedRepositories);
  // The order and the scan name repositories as the engine reports them;
  // exclusions are written by hand as well.
  QSet<QString> excluded;
  for (const QString& entry : configuration.excludedRepos) excluded.insert(ids.of(entry));
  QSet<QString> watched;
  for (const QStringList* named : {&configuration.repositoryOrder, &scannedRepositories}) {
    for (const QString& id : *named) {
      if (!excluded.contains(id)) watched.insert(id);
    }
  }
  // config.json keeps no version of its own; setup only carries this along.
  OnboardingSettings settings(QStringLiteral("1"), watched);
  settings.watchedFolders = configuration.watchedFolders;
  settings.excludedRepositories = excluded;
  settings.repositoryOrder = configuration.repositoryOrder;
  settings.safetyDefaults = SafetySettings::safe().overlay(configuration.safetyDefaults);

  // Of two overrides for one repository (a file the engine refuses), the one
  // written under its path, else the first.
  QMap<QString, QString> overrideKeys;  // by id
  for (const QString& key : configuration.repoSafety.keys()) {
    const QString& id = ids.of(key);
    if (!overrideKeys.contains(id) || key == id) overrideKeys.insert(id, key);
  }
  for (auto key = overrideKeys.cbegin(); key != overrideKeys.cend(); ++key) {
    settings.policies[key.key()].safety = configuration.repoSafety.value(key.value());
  }
  for (const QString& entry : configuration.productionRepos) {
    settings.policies[ids.of(entry)].production = true;
  }
  return settings;
}

Configuration configurationWith(const Configuration& current, const OnboardingSettings& before,
                                const OnboardingSettings& after) {
  Configuration result = current;
  result.watchedFolders = after.watchedFolders;
  result.repositoryOrder = after.repositoryOrder;

  // Exclusions kept stay as they are spelled, in their order; a lifted one
  // goes under every spelling; new ones follow, sorted.
  EntryIDs ids;
  result.excludedRepos.clear();
  QSet<QString> kept;
  for (const QString& entry : current.excludedRepos) {
    for (const QString& id : after.excludedRepositories) {
      if (!ids.names(entry, id)) continue;
      if (!result.excludedRepos.contains(entry)) result.excludedRepos.append(entry);
      kept.insert(id);
    }
  }
  QStringList added;
  for (const QString& id : after.excludedRepositories) {
    if (!kept.contains(id)) added.append(id);
  }
  std::sort(added.begin(), added.end());
  result.excludedRepos += added;

  const OnboardingPolicy none = OnboardingPolicy::defaultPolicy();
  for (auto policy = after.policies.begin(); policy != after.policies.end(); ++policy) {
    const QString& id = policy.key();
    const OnboardingPolicy was = before.policies.value(id, none);
    if (policy->safety != was.safety) {
      // One key per repository, under its path: every key naming it makes way.
      for (const QString& key : current.repoSafety.keys()) {
        if (ids.names(key, id)) result.repoSafety.remove(key);
      }
      if (policy->safety != SafetySettings()) result.repoSafety.insert(id, policy->safety);
    }
    if (policy->production != was.production) {
      const auto namesIt = [&](const QString& entry) { return ids.names(entry, id); };
      if (!policy->production) {
        result.productionRepos.removeIf(namesIt);
      } else if (std::none_of(result.productionRepos.begin(), result.productionRepos.end(), namesIt)) {
        result.productionRepos.append(id);
      }
    }
  }
  return result;
}

}  // namespace orvane
