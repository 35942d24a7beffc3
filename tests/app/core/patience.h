#pragma once

// How long a test waits for something that is bound to happen: long enough
// that a heavily loaded machine never fails a test that would pass, since a
// wait ends as soon as its event has come. ORVANE_TEST_PATIENCE_SECONDS
// changes it, for instance to a tiny value to see that a test that gives up
// early fails cleanly.
//
// Every wait of the application's tests goes through these: a test waits for
// the condition it is about, never for a fixed time or a counted number of
// turns of the event loop, which a busy machine may need more of.

#include <QAbstractEventDispatcher>
#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace orvane::testing {

inline std::chrono::milliseconds patience() {
  bool given = false;
  const double seconds = qEnvironmentVariable("ORVANE_TEST_PATIENCE_SECONDS").toDouble(&given);
  return std::chrono::milliseconds(qint64((given && seconds > 0 ? seconds : 120.0) * 1000));
}

/// A wait gave up. Thrown, so that a test cannot go on without what it
/// waited for (and crash on it); GoogleTest reports it as the test's failure.
class GaveUp : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline std::string gaveUpWaitingFor(const std::string& what) {
  return "Gave up waiting for " + what + " after " + std::to_string(patience().count() / 1000.0) + " s.";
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

namespace detail {

/// Processes events until `done` holds; the text of the failure when it
/// still does not after the tests' patience.
inline std::optional<std::string> await(const std::function<bool()>& done, const std::string& what) {
  QDeadlineTimer deadline(patience());
  while (!done()) {
    if (deadline.hasExpired()) return gaveUpWaitingFor(what);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  return std::nullopt;
}

}  // namespace detail

/// Processes events until `done` holds; throws GaveUp naming `what` was
/// awaited when it still does not after the tests' patience. True otherwise.
inline bool waitUntil(const std::function<bool()>& done, const std::string& what = "the condition") {
  if (const auto failure = detail::await(done, what)) throw GaveUp(*failure);
  return true;
}

/// The same for a destructor, or where the checks after it should still
/// show what they find: records the failure and returns false instead.
inline bool waitQuietly(const std::function<bool()>& done, const std::string& what) {
  const auto failure = detail::await(done, what);
  if (failure) ADD_FAILURE() << *failure;
  return !failure;
}

/// Processes events until a turn of the event loop finds nothing to do: no
/// posted event or call, no timer due, no event of the window system. Then
/// every layout, resize and deferred update the application has asked for
/// so far is done, however many turns it took. Throws GaveUp naming `what`
/// when the application still has work after the tests' patience. Work
/// another thread hands back later is not waited for: wait for its sign.
inline void waitUntilIdle(const std::string& what = "the application's pending work") {
  QDeadlineTimer deadline(patience());
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  if (!dispatcher) return;
  while (dispatcher->processEvents(QEventLoop::AllEvents)) {
    if (deadline.hasExpired()) throw GaveUp(gaveUpWaitingFor(what));
  }
}

/// Waits until the work of every thread of the global pool has ended and
/// what it handed to the main thread has been applied, or dropped when its
/// owner is gone; throws GaveUp naming `what` otherwise.
inline void waitForBackgroundWork(const std::string& what) {
  if (!QThreadPool::globalInstance()->waitForDone(int(patience().count()))) {
    throw GaveUp(gaveUpWaitingFor(what));
  }
  waitUntilIdle(what + " to reach the main thread");
}

/// For a test that proves something does not happen: processes events for
/// `span`, which the caller chooses well past the moment it could happen
/// (a timer of the application started before this call and shorter than
/// `span` has fired by the end, however busy the machine), checking that
/// `holds` stays true throughout and once all that is due has run.
inline ::testing::AssertionResult holdsFor(const std::function<bool()>& holds, const std::string& what,
                                           std::chrono::milliseconds span) {
  // A timer of our own rather than a clock: timers fire in the order they
  // fall due, so when ours fires every earlier one has fired too.
  QTimer end;
  end.setSingleShot(true);
  end.setTimerType(Qt::PreciseTimer);
  end.start(span);
  QElapsedTimer clock;
  clock.start();
  const auto broke = [&] {
    return ::testing::AssertionFailure()
           << "Expected " << what << " for " << span.count() << " ms; it stopped after " << clock.elapsed()
           << " ms.";
  };
  while (end.isActive()) {
    if (!holds()) return broke();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  waitUntilIdle("the events due by the end of " + what);
  if (!holds()) return broke();
  return ::testing::AssertionSuccess();
}

}  // namespace orvane::testing
