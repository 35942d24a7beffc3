#pragma once

// The engine's command line: checks the verb and its options, builds the run's
// state, loads the configuration and runs the verb.

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/output.h"

namespace orvane::engine {

/// What one run takes from the process around it.
struct RunSeams {
  std::vector<std::string> environment;  // "NAME=value" entries; gives the default configuration path
  GitRunner* runner = nullptr;
  std::chrono::steady_clock::duration deadline = kRunDeadline;
  /// False asks git about every repository, even where its files would do.
  bool readRepositoryFiles = true;
};

/// True for the twelve verbs, compared exactly.
bool validVerb(std::string_view word);

/// "$XDG_DATA_HOME/Orvane/config.json", falling back to "$HOME/.local/share"
/// for the data folder; fails when neither is known.
Result<std::string> defaultConfig(const std::vector<std::string>& environment);

/// Runs the command line `args` (the program name left out), writing the verb's
/// reply to `out`; returns the first failure met.
MaybeError command(const std::vector<std::string>& args, Output& out, const RunSeams& seams);

/// `command`, with a failure written as the error object: 0 on success, else 1.
int execute(const std::vector<std::string>& args, Output& out, const RunSeams& seams);

}  // namespace orvane::engine
