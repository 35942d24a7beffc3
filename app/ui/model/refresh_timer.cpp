/*
 * Runs the refresh tick on a QTimer, dropping the old callback's connection before each restart so
 * only the newest one fires.
 */
#include "app/ui/model/refresh_timer.h"

#include <algorithm>

namespace orvane {

void QtRefreshTimer::start(qint64 seconds, std::function<void()> tick) {
  timer_.stop();
  timer_.disconnect();
  QObject::connect(&timer_, &QTimer::timeout, std::move(tick));
  timer_.start(std::chrono::seconds(seconds));
}

qint64 clampedInterval(qint64 seconds) { return std::clamp<qint64>(seconds, 5, 3600); }

}  // namespace orvane
