#pragma once

// Blocking work (engine runs) on a worker thread, its outcome handed back to
// the main thread. Nothing of the outcome arrives once its owner is gone.

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace orvane {

/// What a background call returned, or what it threw.
template <typename T>
class BackgroundOutcome {
 public:
  explicit BackgroundOutcome(T value) : value_(std::move(value)) {}
  explicit BackgroundOutcome(std::exception_ptr error) : error_(std::move(error)) {}

  /// The value, or the call's exception rethrown.
  const T& get() const {
    if (error_) std::rethrow_exception(error_);
    return *value_;
  }

 private:
  std::optional<T> value_;
  std::exception_ptr error_;
};

/// Runs `call` on `owner`'s main thread once `owner` still exists; dropped otherwise.
/// Any thread may call it.
inline void onMainThread(const QPointer<QObject>& owner, std::function<void()> call) {
  // Work that ends while the application shuts down has nowhere to go.
  QCoreApplication* application = QCoreApplication::instance();
  if (!application) return;
  QMetaObject::invokeMethod(
      application,
      [owner, call = std::move(call)] {
        if (owner) call();
      },
      Qt::QueuedConnection);
}

/// Starts `work` at once on a thread of its own (never queued behind other
/// background work) and passes its outcome to `apply` on the main thread.
template <typename T>
void runInBackground(QObject* owner, std::function<T()> work,
                     std::function<void(const BackgroundOutcome<T>&)> apply) {
  QPointer<QObject> guard(owner);
  QThreadPool* pool = QThreadPool::globalInstance();
  pool->reserveThread();
  pool->startOnReservedThread([guard, work = std::move(work), apply = std::move(apply)] {
    auto outcome = std::make_shared<std::optional<BackgroundOutcome<T>>>();
    try {
      outcome->emplace(work());
    } catch (...) {
      outcome->emplace(std::current_exception());
    }
    onMainThread(guard, [outcome, apply] { apply(**outcome); });
  });
}

}  // namespace orvane
