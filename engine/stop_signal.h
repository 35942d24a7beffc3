#pragma once

// SIGTERM, SIGINT and SIGHUP end the engine. While git runs they are held
// back until git's process group has been killed and reaped, so that no git
// outlives an engine that was told to stop. A signal handler's state is
// process-wide by nature: it lives in this file and nowhere else.

namespace orvane::engine {

/// Installs the handler for each stop signal that was not inherited as
/// ignored (those stay ignored, for git too). Returns the read end of a pipe
/// that turns readable when a signal is held back, or -1 when no pipe could be
/// made, in which case nothing is installed. Call it once, from main.
int installStopHandler();

/// While one exists, a stop signal is recorded and wakes the pipe in place of
/// ending the engine; at destruction a recorded signal ends the engine with
/// that signal's default action. Without the handler it changes nothing.
class HeldStop {
 public:
  HeldStop();
  ~HeldStop();
  HeldStop(const HeldStop&) = delete;
  HeldStop& operator=(const HeldStop&) = delete;
};

}  // namespace orvane::engine
