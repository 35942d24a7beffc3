#include "app/core/discovery/discovery_cancellation.h"

namespace orvane {

void DiscoveryCancellation::check() const {
  std::lock_guard guard(lock_);
  if (cancelled_) throw DiscoveryCancelled();
}

std::unique_ptr<ChildProcess> DiscoveryCancellation::start(ProcessLauncher& launcher,
                                                           const ProcessRequest& request) {
  // Launching under the lock: a concurrent cancel either comes first (no
  // launch) or finds the group to terminate.
  std::lock_guard guard(lock_);
  if (cancelled_) throw DiscoveryCancelled();
  auto child = launcher.launch(request);
  processGroup_ = child->processGroup();
  return child;
}

void DiscoveryCancellation::cancel() {
  std::lock_guard guard(lock_);
  cancelled_ = true;
  terminateProcessGroup(processGroup_);
}

void DiscoveryCancellation::finish() {
  std::lock_guard guard(lock_);
  processGroup_ = 0;
}

bool DiscoveryCancellation::isCancelled() const {
  std::lock_guard guard(lock_);
  return cancelled_;
}

}  // namespace orvane
