#pragma once

// Killing a child's process group when the engine is killed. The kernel kills
// the child itself (child_spawn.h), but not what the child started: a push to
// a repository on this machine runs the receiving side and its hooks as
// git's own children, and they would finish the push after the engine died.

#include <sys/types.h>

namespace orvane::engine {

/// A helper process, started at the first `watch`, that outlives the engine
/// only to kill, with SIGKILL, the process groups still watched once the
/// engine is gone. It leads a session of its own, blocks every signal it can
/// and keeps none of the engine's descriptors but its own socket, so only
/// SIGKILL ends it early and it holds no output of the engine open.
class ChildGuard {
 public:
  ChildGuard() = default;
  /// Lets the helper end; the groups still watched are then killed.
  ~ChildGuard();
  ChildGuard(ChildGuard&& other) noexcept;
  ChildGuard& operator=(ChildGuard&& other) noexcept;

  /// Starts the helper, if it is not running yet. Called before a child is
  /// started, so that the slow fork of the helper does not leave the child
  /// free to start children of its own before it is watched.
  void start();
  /// From now on `group` is killed should the engine end. Without a helper
  /// (it could not be started) nothing happens.
  void watch(pid_t group);
  /// Once the child that leads `group` has been reaped.
  void release(pid_t group);

 private:
  void tell(pid_t message);
  void end();

  int socket_ = -1;
  pid_t helper_ = -1;
  bool failed_ = false;  // the helper could not be started; not tried again
};

}  // namespace orvane::engine
