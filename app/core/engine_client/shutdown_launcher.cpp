#include "app/core/engine_client/shutdown_launcher.h"

#include <QStringList>

#include <utility>

namespace orvane {

/// A child that counts as running until it has been waited for; a reader's
/// group id then leaves the set of running readers, so it is never signalled
/// after the system may have reused it.
class ShutdownLauncher::TrackedChild final : public ChildProcess {
 public:
  TrackedChild(std::unique_ptr<ChildProcess> child, std::shared_ptr<Running> running, bool reads)
      : child_(std::move(child)),
        running_(std::move(running)),
        group_(child_->processGroup()),
        reads_(reads) {}
  ~TrackedChild() override { forget(); }

  QByteArray read() override { return child_->read(); }
  ProcessExit wait() override {
    const ProcessExit exit = child_->wait();
    forget();
    return exit;
  }
  void terminate() override { child_->terminate(); }
  pid_t processGroup() const override { return child_->processGroup(); }

 private:
  void forget() {
    const std::lock_guard<std::mutex> guard(running_->lock);
    if (std::exchange(forgotten_, true)) return;
    if (reads_) {
      running_->readers.remove(group_);
    } else {
      --running_->actors;
    }
  }

  std::unique_ptr<ChildProcess> child_;
  std::shared_ptr<Running> running_;
  pid_t group_;
  bool reads_;
  bool forgotten_ = false;
};

ShutdownLauncher::ShutdownLauncher(std::shared_ptr<ProcessLauncher> inner)
    : inner_(std::move(inner)), running_(std::make_shared<Running>()) {}

bool ShutdownLauncher::onlyReads(const QStringList& arguments) {
  static const QStringList readers{QStringLiteral("scan"), QStringLiteral("cleanup-list"),
                                   QStringLiteral("discover")};
  return !arguments.isEmpty() && readers.contains(arguments.first());
}

std::unique_ptr<ChildProcess> ShutdownLauncher::launch(const ProcessRequest& request) {
  // Held while the child starts, so a shutdown either comes first and
  // refuses it, or comes after and finds it.
  const std::lock_guard<std::mutex> guard(running_->lock);
  if (running_->shutDown) throw LaunchFailure("orvane is quitting.");
  std::unique_ptr<ChildProcess> child = inner_->launch(request);
  const bool reads = onlyReads(request.arguments);
  if (!reads) {
    ++running_->actors;
  } else if (child->processGroup() != 0) {
    running_->readers.insert(child->processGroup());
  }
  return std::make_unique<TrackedChild>(std::move(child), running_, reads);
}

void ShutdownLauncher::shutDown() {
  const std::lock_guard<std::mutex> guard(running_->lock);
  running_->shutDown = true;
  for (pid_t group : running_->readers) terminateProcessGroup(group);
}

bool ShutdownLauncher::isActing() const {
  const std::lock_guard<std::mutex> guard(running_->lock);
  return running_->actors > 0;
}

bool ShutdownLauncher::isShutDown() const {
  const std::lock_guard<std::mutex> guard(running_->lock);
  return running_->shutDown;
}

}  // namespace orvane
