#include "app/core/presentation/refresh_action_queue.h"

#include <utility>

namespace orvane {

void RefreshActionQueue::begin() { refreshing_ = true; }

void RefreshActionQueue::submit(Action action) {
  if (!action) return;
  if (!refreshing_) {
    action();
  } else if (!pending_) {
    pending_ = std::move(action);
  }
}

void RefreshActionQueue::finish() {
  refreshing_ = false;
  Action kept = std::exchange(pending_, nullptr);
  if (kept) kept();
}

void RefreshActionQueue::withdraw() { pending_ = nullptr; }

}  // namespace orvane
