#pragma once

// The one place where the engine changes a repository: every check in its
// fixed order, the repository's lock, then the verb's own steps.

#include <string>

#include "engine/action_log.h"
#include "engine/engine.h"
#include "engine/report.h"

namespace orvane::engine {

/// Checks confirmation, safety switches and branch state, takes the lock,
/// checks that git is idle and the index hides nothing, and runs the verb.
/// `log` receives the commits the verb records, also when it fails.
MaybeError mutate(const Engine& engine, Repository r, const std::string& verb, const std::string& confirm,
                  ActionLog& log);

/// Reads the branch again and fails with "branch changed during action;
/// rescan first" when its name, head or upstream moved or it became detached;
/// then checks that git is idle. On success `r.Dirty` holds the fresh value.
MaybeError unchanged(const Engine& engine, Repository& r);

/// Whether the verb's safety switch allows it; empty for a verb that is not an action.
std::optional<bool> verbAllowed(const SafetySettings& settings, const std::string& verb);

}  // namespace orvane::engine
