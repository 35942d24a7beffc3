/*
 * Tries out a configuration by running an engine scan on a temporary file of it, with its folder,
 * exclusion and order lists emptied.
 */
#include "app/core/configuration/configuration_check.h"

#include "app/core/engine_client/temporary_configuration.h"

namespace orvane {

void checkConfiguration(const EngineClient& client, const Configuration& configuration) {
  Configuration loaded = configuration;
  loaded.watchedFolders.clear();
  loaded.excludedRepos.clear();
  loaded.repositoryOrder.clear();
  const TemporaryConfiguration file(client.temporaryFolder, loaded);
  // Works on a copy, so the caller's client keeps its own configURL.
  EngineClient engine = client;
  engine.configURL = file.path();
  engine.scan();
}

}  // namespace orvane
