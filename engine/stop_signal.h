#pragma once

// SIGTERM, SIGINT and SIGHUP end the engine. While git runs they are held
// back until git's process group has been killed and reaped, so that no git
// outlives an engine that was told to stop; during an action they stop the
// action instead, which then unwinds like any failure. A signal handler's
// state is process-wide by nature: it lives in this file and nowhere else.

namespace orvane::engine {

/// The failure of work that a stop signal ended.
inline constexpr const char* kInterrupted = "interrupted";

/// Installs the handler for each stop signal that was not inherited as
/// ignored (those stay ignored, for git too). Returns the read end of a pipe
/// that turns readable when a signal is held back, or -1 when no pipe could be
/// made, in which case nothing is installed. Call it once, from main.
int installStopHandler();

/// While one exists, a stop signal is recorded and wakes the pipe in place of
/// ending the engine; at destruction a recorded signal ends the engine with
/// that signal's default action, unless an UnwindOnStop is open. Without the
/// handler it changes nothing.
class HeldStop {
 public:
  HeldStop();
  ~HeldStop();
  HeldStop(const HeldStop&) = delete;
  HeldStop& operator=(const HeldStop&) = delete;
};

/// While one exists, a stop signal never ends the engine by itself: it is
/// recorded and wakes the pipe, so the git that runs is killed and no further
/// git starts (process_git_runner.h), and the work unwinds as a failure. The
/// entry point then ends the engine with `endIfStopped` once it has replied.
class UnwindOnStop {
 public:
  UnwindOnStop();
  ~UnwindOnStop();
  UnwindOnStop(const UnwindOnStop&) = delete;
  UnwindOnStop& operator=(const UnwindOnStop&) = delete;
};

/// Whether a stop signal has been recorded.
bool stopRequested();

/// Ends the engine with the default action of the recorded stop signal, if
/// there is one; returns otherwise.
void endIfStopped();

}  // namespace orvane::engine
