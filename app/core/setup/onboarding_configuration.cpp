#include "app/core/setup/onboarding_configuration.h"

#include <algorithm>

#include "app/core/file_system_path.h"

namespace orvane {
namespace {

// Production entries name a folder of the repository, in canonical form when
// the application chose it; the repository's own path is matched canonically.
bool isProduction(const Configuration& configuration, const QString& id) {
  const QString wanted = FileSystemPath::canonical(id);
  return std::any_of(configuration.productionRepos.begin(), configuration.productionRepos.end(),
                     [&](const QString& entry) { return FileSystemPath::canonical(entry) == wanted; });
}

}  // namespace

OnboardingSettings onboardingSettings(const Configuration& configuration,
                                      const QStringList& scannedRepositories) {
  const QSet<QString> excluded(configuration.excludedRepos.begin(),
                               configuration.excludedRepos.end());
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
  QStringList withPolicy = configuration.repoSafety.keys() + configuration.productionRepos;
  for (const QString& id : withPolicy) {
    OnboardingPolicy policy = OnboardingPolicy::defaultPolicy();
    policy.safety = configuration.repoSafety.value(id);
    policy.production = isProduction(configuration, id);
    settings.policies.insert(id, policy);
  }
  return settings;
}

Configuration configurationWith(const Configuration& current, const OnboardingSettings& before,
                                const OnboardingSettings& after) {
  Configuration result = current;
  result.watchedFolders = after.watchedFolders;
  result.repositoryOrder = after.repositoryOrder;

  // Exclusions keep their order in the file; new ones follow, sorted.
  result.excludedRepos.clear();
  for (const QString& id : current.excludedRepos) {
    if (after.excludedRepositories.contains(id) && !result.excludedRepos.contains(id)) {
      result.excludedRepos.append(id);
    }
  }
  QStringList added;
  for (const QString& id : after.excludedRepositories) {
    if (!result.excludedRepos.contains(id)) added.append(id);
  }
  std::sort(added.begin(), added.end());
  result.excludedRepos += added;

  const OnboardingPolicy none = OnboardingPolicy::defaultPolicy();
  for (auto policy = after.policies.begin(); policy != after.policies.end(); ++policy) {
    const QString& id = policy.key();
    if (policy.value() == before.policies.value(id, none)) continue;
    if (policy->safety == SafetySettings()) {
      result.repoSafety.remove(id);
    } else {
      result.repoSafety.insert(id, policy->safety);
    }
    const bool wasProduction = isProduction(current, id);
    if (policy->production && !wasProduction) result.productionRepos.append(id);
    if (!policy->production && wasProduction) {
      const QString canonical = FileSystemPath::canonical(id);
      result.productionRepos.removeIf(
          [&](const QString& entry) { return FileSystemPath::canonical(entry) == canonical; });
    }
  }
  return result;
}

}  // namespace orvane
