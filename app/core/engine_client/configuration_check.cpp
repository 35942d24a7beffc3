/*
 * Tests a configuration by writing a reduced copy to a temporary file and running an ordinary scan
 * over it, whose report is dropped. Passing means that scan() returned without throwing.
 */
#include "app/core/engine_client/configuration_check.h"

#include "app/core/foundation/user_facing_failure.h"
#include "app/core/foundation/error_description.h"
#include "app/core/engine_client/temporary_configuration.h"

namespace orvane {

void checkConfiguration(const EngineClient& client, const Configuration& configuration) {
  Configuration loaded = configuration;
  loaded.watchedFolders.clear();
  loaded.excludedRepos.clear();
  loaded.repositoryOrder.clear();
  const TemporaryConfiguration file(client.temporaryFolder, loaded);
  // The client is copied so that only the copy's configURL points at the temporary file; the
  // caller's keeps its own.
  EngineClient engine = client;
  engine.configURL = file.path();
  engine.scan();
}

QString checkFailureText(const std::exception& error) {
  if (const auto* refused = dynamic_cast<const EngineRefusal*>(&error)) {
    return QStringLiteral("orvane-engine would refuse these settings: ") + refused->message();
  }
  return QStringLiteral("These settings could not be checked with orvane-engine: ") +
         errorDescription(error);
}

}  // namespace orvane
