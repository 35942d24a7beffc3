#pragma once

// The work of each verb, called by the command line once the configuration is
// loaded. Each writes its own reply to `out` on success.

#include <string>

#include "engine/engine.h"
#include "engine/output.h"

namespace orvane::engine {

/// One action as the command line received it.
struct ActionRequest {
  std::string configPath;  // also fixes the folder of the action log
  std::string verb;
  std::string path;
  std::string branch;
  std::string confirm;  // the repository name the user typed
};

/// Streams the found repositories as JSON lines, the done line last.
MaybeError discover(const Engine& engine, Output& out);

/// Scans and writes the report as one reply.
MaybeError scanVerb(Engine& engine, Output& out);

/// Writes the cleanup candidates of the repository at `repoPath` as one reply.
MaybeError cleanupListVerb(Engine& engine, const std::string& repoPath, Output& out);

/// Runs one guarded action and writes its log record as one reply.
MaybeError actionVerb(Engine& engine, const ActionRequest& request, Output& out);

}  // namespace orvane::engine
