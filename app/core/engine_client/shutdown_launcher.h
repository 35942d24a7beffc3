#pragma once

// The launcher through which the application starts every engine run, so
// that quitting is safe: once shut down it starts no child at all, stops the
// running children that only read (a scan, a cleanup list, a folder search:
// stopping them changes nothing), and lets the ones that act run to their end.

#include <QSet>

#include <memory>
#include <mutex>

#include "app/core/engine_client/child_process.h"

namespace orvane {

class ShutdownLauncher final : public ProcessLauncher {
 public:
  explicit ShutdownLauncher(std::shared_ptr<ProcessLauncher> inner);

  /// Starts the child through the wrapped launcher; after shutDown() throws
  /// LaunchFailure instead. Any thread.
  std::unique_ptr<ChildProcess> launch(const ProcessRequest& request) override;
  /// Refuses every later launch and stops the running readers. Any thread,
  /// any number of times.
  void shutDown();
  bool isShutDown() const;
  /// Whether a child that acts (not one that only reads) is running now.
  bool isActing() const;

  /// Whether a run of the engine with these arguments only reads.
  static bool onlyReads(const QStringList& arguments);

 private:
  /// What the children share with the launcher, which may go before them.
  struct Running {
    std::mutex lock;
    bool shutDown = false;
    /// Process groups of running readers, forgotten once each is waited for.
    QSet<pid_t> readers;
    /// How many children that act are running.
    int actors = 0;
  };
  class TrackedChild;

  std::shared_ptr<ProcessLauncher> inner_;
  std::shared_ptr<Running> running_;
};

}  // namespace orvane
