/*
 * Keeps one action aside while a refresh runs and starts it when the refresh finishes.
 */
#include "app/core/presentation/refresh_action_queue.h"

#include <utility>

namespace orvane {

void RefreshActionQueue::begin() { refreshing_ = true; }

bool RefreshActionQueue::submit(Action action) {
  if (!action) return false;
  if (!refreshing_) {
    action();
    return true;
  }
  if (pending_) return false;
  pending_ = std::move(action);
  return true;
}

void RefreshActionQueue::finish() {
  refreshing_ = false;
  // Emptied before the call, so an action that begins a new refresh can have another one kept.
  Action kept = std::exchange(pending_, nullptr);
  if (kept) kept();
}

void RefreshActionQueue::withdraw() { pending_ = nullptr; }

}  // namespace orvane
