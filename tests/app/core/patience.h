#pragma once

// How long a test waits for something that is bound to happen: long enough
// that a heavily loaded machine never fails a test that would pass, since a
// wait ends as soon as its event has come. ORVANE_TEST_PATIENCE_SECONDS
// changes it, for instance to a tiny value to see that a test that gives up
// early fails cleanly.

#include <QByteArray>
#include <QtGlobal>

#include <chrono>

namespace orvane::testing {

inline std::chrono::milliseconds patience() {
  bool given = false;
  const double seconds = qEnvironmentVariable("ORVANE_TEST_PATIENCE_SECONDS").toDouble(&given);
  return std::chrono::milliseconds(qint64((given && seconds > 0 ? seconds : 120.0) * 1000));
}

}  // namespace orvane::testing
