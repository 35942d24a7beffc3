#include "app/core/discovery/repository_name_search.h"

#include "app/core/configuration/configuration.h"
#include "app/core/configuration/file_system_path.h"
#include "app/core/discovery/discovery_cancellation.h"
#include "app/core/discovery/discovery_event.h"
#include "app/core/engine_client/engine_client.h"

namespace orvane {

RepositoryNames::Question askingEngine(const EngineClient& client) {
  return [client](const QString& folder) -> std::optional<QString> {
    const QString root = FileSystemPath::canonical(folder);
    DiscoveryCancellation stop;
    std::optional<QString> name;
    try {
      client.discover({root}, stop, [&](const DiscoveryEvent& event) {
        // The walk reports its root before anything below it.
        if (event.repository && event.repository->path == root) name = event.repository->repoPath;
        stop.cancel();
      });
    } catch (const std::exception&) {
      // Stopped at the first answer, or the search failed: either way what
      // was heard is all there is.
    }
    return name;
  };
}

QStringList engineNamesOfEntries(const Configuration& configuration, const QStringList& reported,
                                 const RepositoryNames::Question& ask) {
  // The engine is asked only where the reports and the files name nothing,
  // so what it answers is what they could not tell.
  QStringList names;
  RepositoryNames asking(reported, [&](const QString& folder) {
    const std::optional<QString> name = ask(folder);
    if (name && !names.contains(*name)) names.append(*name);
    return name;
  });
  const QStringList entries =
      configuration.excludedRepos + configuration.productionRepos + configuration.repoSafety.keys();
  for (const QString& entry : entries) asking.of(entry);
  return names;
}

}  // namespace orvane
