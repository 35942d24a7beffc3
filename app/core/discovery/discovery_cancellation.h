#pragma once

#include <sys/types.h>

#include <memory>
#include <mutex>
#include <stdexcept>

#include "app/core/engine_client/child_process.h"

namespace orvane {

/// The error of a folder search that was cancelled; it is never shown.
class DiscoveryCancelled : public std::runtime_error {
 public:
  DiscoveryCancelled() : std::runtime_error("The search was cancelled.") {}
};

/// The handle through which the main thread stops a folder search running on
/// a worker thread. Only the child's process-group id is kept, under the
/// lock, and it is forgotten as soon as the child has been waited for, so a
/// cancel can never signal an unrelated process.
class DiscoveryCancellation {
 public:
  DiscoveryCancellation() = default;
  DiscoveryCancellation(const DiscoveryCancellation&) = delete;
  DiscoveryCancellation& operator=(const DiscoveryCancellation&) = delete;

  /// Throws DiscoveryCancelled once cancelled.
  void check() const;
  /// Launches the child unless cancelled (then throws DiscoveryCancelled);
  /// a launch failure is thrown as it is and nothing is kept.
  std::unique_ptr<ChildProcess> start(ProcessLauncher& launcher, const ProcessRequest& request);
  /// Marks the search cancelled for good and terminates a kept child's group.
  /// Any thread, any number of times.
  void cancel();
  /// Forgets the kept child; call right after it has been waited for.
  void finish();

  bool isCancelled() const;

 private:
  mutable std::mutex lock_;
  pid_t processGroup_ = 0;
  bool cancelled_ = false;
};

/// Forgets the handle's child when the scope that started it ends, on every
/// way out. Declare it before the child, so that the child is stopped and
/// reaped first. A null handle does nothing.
struct ForgetChildOnExit {
  DiscoveryCancellation* cancellation;
  ~ForgetChildOnExit() {
    if (cancellation) cancellation->finish();
  }
};

}  // namespace orvane
