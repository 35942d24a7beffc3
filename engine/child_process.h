#pragma once

// One child process run to completion under a deadline: started in a session
// and process group of its own (child_spawn.h), standard input the null
// device, standard output and standard error collected through two pipes.

#include <chrono>
#include <string>
#include <vector>

#include "engine/deadline.h"

namespace orvane::engine {

class ChildGuard;

struct ChildRequest {
  std::string program;            // absolute path; PATH is not searched
  std::vector<std::string> args;  // after the program name
  std::string dir;                // working folder; empty keeps the engine's
  std::vector<std::string> environment;
};

struct ChildOutcome {
  bool started = false;
  std::string startError;  // why it did not start, when !started
  bool exited = false;     // reaped; false only when it outlived the cut-off
  int waitStatus = 0;      // as waitpid reports it, when exited
  bool killed = false;     // the deadline passed and its group was killed
  bool stopped = false;    // the stop descriptor turned readable and its group was killed
  std::string waitError;   // why waiting failed, when it did
  std::string out;
  std::string err;

  bool succeeded() const;
  /// "exit status N", "signal: NAME", the start error or the wait error.
  std::string processError() const;
};

/// How long the output is still awaited after the group was killed.
inline constexpr std::chrono::seconds kKillGrace{2};

/// Runs the child until it exits or the deadline passes, then kills its whole
/// process group. Once the child itself has exited only output already in the
/// pipes is read: a descendant that still holds them open is not waited for.
/// When `stopFd` (if not -1) turns readable, the group is killed and waited
/// for as at the deadline; the descriptor itself is not read. A `guard` (if
/// given) kills the group should the engine be killed while the child runs.
ChildOutcome runChild(const ChildRequest& request, const Deadline& deadline, int stopFd = -1,
                      ChildGuard* guard = nullptr);

}  // namespace orvane::engine
