#pragma once

// The start of a child process, apart from the waiting: the null device as
// standard input, a pipe each for its output and errors, and a session of its
// own without a terminal.

#include <string>
#include <sys/types.h>

#include "engine/child_process.h"

namespace orvane::engine {

struct SpawnedChild {
  pid_t pid = -1;  // leads its own session and process group
  int out = -1;    // read ends, non-blocking, owned by the caller
  int err = -1;
  std::string error;  // why the child did not start; empty when it did
};

/// Starts the child as the leader of a new session, so that no terminal
/// reaches it: a prompt on /dev/tty fails at once instead of waiting for a
/// user who never sees it. The signals the engine handles, SIGPIPE and SIGCHLD
/// get their defaults back and none is blocked. The kernel kills the child
/// when the thread that started it ends (the engine has only one); its own
/// children are the business of `guard` (if given): it is started first, and
/// the child enlists its group with it before exec. The caller releases the
/// group once it has reaped the child.
SpawnedChild spawnChild(const ChildRequest& request, ChildGuard* guard = nullptr);

}  // namespace orvane::engine
