#pragma once

// The built engine started as a user starts it, for tests that signal it,
// kill it or give it a terminal.

#include <signal.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "engine/child_spawn.h"

namespace orvane::engine::testing {

/// The signals that ask the engine to stop.
inline constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

/// Starts the built engine with `args` in `dir`, as the engine starts git,
/// but with the stop signals at their defaults whatever this test inherited.
SpawnedChild startEngine(const std::vector<std::string>& args, const std::string& dir,
                         const std::vector<std::string>& env);

/// What is left to read in `fd` (non-blocking), which is then closed.
std::string readRest(int fd);

struct TerminalRun {
  std::optional<int> status;  // none: still running after the limit, then killed
  std::string output;
};

/// Runs the built engine with a new pseudo-terminal as its controlling
/// terminal, standard input, output and error, for up to `limit`.
TerminalRun runInTerminal(const std::vector<std::string>& args, const std::string& dir,
                          const std::vector<std::string>& env, std::chrono::seconds limit);

}  // namespace orvane::engine::testing
