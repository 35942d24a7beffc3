#pragma once

// The start of a child process, apart from the waiting: posix_spawn with the
// null device as standard input and a pipe each for its output and errors.

#include <string>
#include <sys/types.h>

#include "engine/child_process.h"

namespace orvane::engine {

struct SpawnedChild {
  pid_t pid = -1;
  int out = -1;  // read ends, non-blocking, owned by the caller
  int err = -1;
  std::string error;  // why the child did not start; empty when it did
};

/// Starts the child as the leader of a new process group, with the signals the
/// engine ignores restored to their defaults.
SpawnedChild spawnChild(const ChildRequest& request);

}  // namespace orvane::engine
