#pragma once

// Whether the engine would run over a configuration: its reader is strict
// (two overrides for one repository, a production entry that names no
// repository, a bad switch value each stop every run), so a configuration is
// shown to it before it becomes config.json.

#include "app/core/configuration/configuration.h"
#include "app/core/engine_client/engine_client.h"

namespace orvane {

/// Throws EngineRefusal with the engine's message when the engine refuses
/// `configuration`, and the failure that kept it from telling otherwise (no
/// engine, a temporary file that could not be written, a crash). The engine
/// loads a copy without watched folders, exclusions and order, which only a
/// scan reads, so it scans nothing. Blocks until the engine has exited.
void checkConfiguration(const EngineClient& client, const Configuration& configuration);

/// What the user reads when `checkConfiguration` threw `error`: the engine's
/// refusal as such, and any other failure as what kept the engine from
/// checking.
QString checkFailureText(const std::exception& error);

}  // namespace orvane
