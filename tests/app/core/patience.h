#pragma once

// How long a test waits for something that is bound to happen: long enough
// that a heavily loaded machine never fails a test that would pass, since a
// wait ends as soon as its event has come. ORVANE_TEST_PATIENCE_SECONDS
// changes it, for instance to a tiny value to see that a test that gives up
// early fails cleanly.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QThread>
#include <QtGlobal>

#include <chrono>
#include <functional>

namespace orvane::testing {

inline std::chrono::milliseconds patience() {
  bool given = false;
  const double seconds = qEnvironmentVariable("ORVANE_TEST_PATIENCE_SECONDS").toDouble(&given);
  return std::chrono::milliseconds(qint64((given && seconds > 0 ? seconds : 120.0) * 1000));
}

/// Polls `condition`, without running an event loop, until it holds; false
/// when it still does not once patience() has passed.
inline bool pollUntil(const std::function<bool()>& condition) {
  QDeadlineTimer deadline(patience());
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(20);
  }
  return true;
}

}  // namespace orvane::testing
