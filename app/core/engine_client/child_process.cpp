#include "app/core/engine_client/child_process.h"

#include <csignal>

namespace orvane {

void terminateProcessGroup(pid_t group) {
  if (group <= 0) return;
  // Only ever the group: once a reaped child's group is gone its number may
  // belong to an unrelated process, which a signal to the number would reach.
  ::kill(-group, SIGTERM);
}

}  // namespace orvane
