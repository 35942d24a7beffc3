#pragma once

// The clock of the refresh loop, a seam so tests can tick it by hand.

#include <QTimer>

#include <functional>

namespace orvane {

class RefreshTimer {
 public:
  virtual ~RefreshTimer() = default;
  /// Calls `tick` every `seconds`, the first time one full interval from
  /// now. Replaces any earlier schedule, which never ticks again.
  virtual void start(qint64 seconds, std::function<void()> tick) = 0;
};

/// The refresh loop on a QTimer of the calling thread.
class QtRefreshTimer final : public RefreshTimer {
 public:
  void start(qint64 seconds, std::function<void()> tick) override;

 private:
  QTimer timer_;
};

/// The loop's interval: `seconds` clamped into 5 to 3600.
qint64 clampedInterval(qint64 seconds);

}  // namespace orvane
