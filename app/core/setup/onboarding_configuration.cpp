#include "app/core/setup/onboarding_configuration.h"

#include <algorithm>

#include "app/core/configuration/file_system_path.h"
#include "app/core/configuration/repository_entries.h"
#include "app/core/discovery/repository_names.h"

namespace orvane {
namespace {

/// The repository id an entry of config.json stands for: the path the engine
/// reports for the repository holding it, however the entry is spelled (a
/// trailing "/", a linked worktree, a link, a separate git folder), as the
/// engine applies it to the whole repository; an entry in no repository
/// stands for its canonical path.
QString idOf(RepositoryNames& names, const QString& entry) {
  return names.of(entry).value_or(FileSystemPath::canonical(entry));
}

}  // namespace

OnboardingSettings onboardingSettings(const Configuration& configuration,
                                      const QStringList& scannedRepositories,
                                      const QStringList& engineNamedRepositories) {
  RepositoryNames names(scannedRepositories + engineNamedRepositories);
  // The order and the scan name repositories as the engine reports them;
  // exclusions are written by hand as well.
  QSet<QString> excluded;
  for (const QString& entry : configuration.excludedRepos) excluded.insert(idOf(names, entry));
  // Watched is what the engine watches: the names it gave entries only name
  // them, and may lie outside every watched folder.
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

  for (const QString& key : configuration.repoSafety.keys()) {
    const QString id = idOf(names, key);
    if (settings.policies.contains(id)) continue;
    settings.policies[id].safety = overrideOf(configuration.repoSafety, id);
  }
  for (const QString& entry : configuration.productionRepos) {
    settings.policies[idOf(names, entry)].production = true;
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
  const QStringList excluded(after.excludedRepositories.cbegin(), after.excludedRepositories.cend());
  result.excludedRepos.clear();
  for (const QString& entry : current.excludedRepos) {
    if (namesRepository(excluded, entry) && !result.excludedRepos.contains(entry)) {
      result.excludedRepos.append(entry);
    }
  }
  QStringList added;
  for (const QString& id : excluded) {
    if (!namesRepository(current.excludedRepos, id)) added.append(id);
  }
  std::sort(added.begin(), added.end());
  result.excludedRepos += added;

  const OnboardingPolicy none = OnboardingPolicy::defaultPolicy();
  for (auto policy = after.policies.cbegin(); policy != after.policies.cend(); ++policy) {
    const QString& id = policy.key();
    const OnboardingPolicy was = before.policies.value(id, none);
    if (policy->safety != was.safety) setOverride(result.repoSafety, id, policy->safety);
    if (policy->production != was.production) {
      if (!policy->production) {
        removeRepository(result.productionRepos, id);
      } else if (!namesRepository(result.productionRepos, id)) {
        result.productionRepos.append(id);
      }
    }
  }
  return result;
}

}  // namespace orvane
