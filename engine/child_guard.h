#pragma once

// Killing a child's process group when the engine is killed. The kernel kills
// the child itself (child_spawn.h), but not what the child started: a push to
// a repository on this machine runs the receiving side and its hooks as
// git's own children, and they would finish the push after the engine died.

#include <sys/types.h>

namespace orvane::engine {

/// A helper process that outlives the engine only to kill, with SIGKILL, the
/// process groups still watched once the engine is gone. It leads a session
/// of its own, blocks every signal it can and keeps none of the engine's
/// descriptors but its own socket, so only SIGKILL ends it early and it holds
/// no output of the engine open.
///
/// A child enlists its own group (`watchOwnGroup`) before it execs, so the
/// helper knows the group before the child can start anything, however late
/// the engine is scheduled again or whether it is killed meanwhile.
class ChildGuard {
 public:
  ChildGuard() = default;
  /// Lets the helper end; the groups still watched are then killed.
  ~ChildGuard();
  ChildGuard(ChildGuard&& other) noexcept;
  ChildGuard& operator=(ChildGuard&& other) noexcept;

  /// Starts the helper, if it is not running yet, and returns once it leads
  /// a session of its own: until then a kill of the engine's whole group (as
  /// the application stops it) would take the helper too. Called before a
  /// child is started.
  void start();
  /// Called by a starting child, once it leads its own group and before it
  /// execs: from now on that group is killed should the engine end. Makes one
  /// system call, async-signal-safe, and never blocks. Without a helper (it
  /// could not be started) nothing happens.
  void watchOwnGroup() const;
  /// Once the child that leads `group` has been reaped, or could not exec.
  void release(pid_t group);

 private:
  void tell(pid_t message) const;
  void end();

  int socket_ = -1;
  pid_t helper_ = -1;
  bool failed_ = false;  // the helper could not be started; not tried again
};

}  // namespace orvane::engine
