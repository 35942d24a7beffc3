#pragma once

#include <functional>

namespace orvane {

/// Holds back one user action while a refresh runs, so that an action never
/// starts in the middle of a refresh nor acts on rows about to be replaced.
/// Main thread only: it has no lock.
class RefreshActionQueue final {
 public:
  using Action = std::function<void()>;

  RefreshActionQueue() = default;
  RefreshActionQueue(const RefreshActionQueue&) = delete;
  RefreshActionQueue& operator=(const RefreshActionQueue&) = delete;

  /// A refresh has started; calling it again changes nothing.
  void begin();
  /// Runs the action at once when no refresh runs; during a refresh keeps
  /// the first action submitted and drops every later one without notice.
  /// False when it dropped the action.
  bool submit(Action action);
  /// The refresh has ended: runs the kept action, with the queue already
  /// idle, so what that action submits runs at once.
  void finish();
  /// Drops the kept action unrun (the user took back what it would do).
  void withdraw();

  bool isRefreshing() const { return refreshing_; }
  /// An action is kept: whatever is submitted until the refresh ends is dropped.
  bool isHolding() const { return static_cast<bool>(pending_); }

 private:
  bool refreshing_ = false;
  Action pending_;  // set only while refreshing_
};

}  // namespace orvane
