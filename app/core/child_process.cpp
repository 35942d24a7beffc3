#include "app/core/child_process.h"

#include <cerrno>
#include <csignal>

namespace orvane {

void terminateProcessGroup(pid_t group) {
  if (group <= 0) return;
  // When the child could not make its own group, signal the child alone.
  if (::kill(-group, SIGTERM) != 0 && errno == ESRCH) ::kill(group, SIGTERM);
}

}  // namespace orvane
