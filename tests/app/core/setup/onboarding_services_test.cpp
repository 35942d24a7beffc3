/*
 * Exercises the contract a read operation offers its callers: a future of events plus a way to
 * cancel. A scripted service stands in for the real one, noting what it was asked to read and
 * exposing the promise behind the returned future. Each test begins a read, plays the producer
 * through that promise, and then checks what arrives on the future: results in order, a stored
 * error, or a cancellation.
 */
#include "app/core/setup/onboarding_services.h"

#include <gtest/gtest.h>

#include <QFutureWatcher>
#include <QPromise>
#include <QSignalSpy>

#include <memory>

#include "app/core/foundation/user_facing_failure.h"
#include "tests/app/core/patience.h"
#include "tests/app/core/qt_printers.h"

namespace orvane {
namespace {

/// A read service whose reads the test drives by hand through their promises.
class ScriptedReadService : public OnboardingReadService {
 public:
  OnboardingReadOperation searchRoot(const OnboardingJob&, const QString& path) override {
    searched.append(path);
    return start();
  }
  OnboardingReadOperation inspectRepository(const OnboardingJob&,
                                            const OnboardingRepository& repository) override {
    inspected.append(repository.id);
    return start();
  }

  QStringList searched, inspected;
  std::shared_ptr<QPromise<OnboardingEvent>> promise;

 private:
  // Each call replaces `promise`, so the member drives only the latest read and an earlier one
  // must be played out first. The cancel closure holds its own shared pointer, so it still reaches
  // its own read after the member has moved on.
  OnboardingReadOperation start() {
    promise = std::make_shared<QPromise<OnboardingEvent>>();
    promise->start();
    return {promise->future(), [promise = promise] { promise->future().cancel(); }};
  }
};

TEST(OnboardingServicesTest, AReadDeliversItsEventsInOrderAndThenItsEnd) {
  ScriptedReadService service;
  const OnboardingJob job(QUuid::createUuid(), 1, OnboardingScope::root(QUuid::createUuid()));
  OnboardingReadOperation read = service.searchRoot(job, "/w");
  EXPECT_EQ(service.searched, QStringList{"/w"});

  QFutureWatcher<OnboardingEvent> watcher;
  QList<OnboardingEvent> received;
  // Connected before setFuture, so no signal can be missed. The watcher delivers through the event
  // loop, which is why the test has to wait below.
  QObject::connect(&watcher, &QFutureWatcher<OnboardingEvent>::resultReadyAt,
                   [&](int index) { received.append(watcher.resultAt(index)); });
  QSignalSpy finished(&watcher, &QFutureWatcher<OnboardingEvent>::finished);
  watcher.setFuture(read.events);

  service.promise->addResult(OnboardingEvent{job, OnboardingEvent::Progress{"/w/a"}});
  service.promise->addResult(OnboardingEvent{job, OnboardingRepository{"/w/a", "/w/a", "a"}});
  service.promise->addResult(OnboardingEvent{job, OnboardingEvent::Finished{}});
  service.promise->finish();
  ASSERT_TRUE(testing::waitUntil([&] { return finished.count() > 0; }, "the watcher to hear the read's end"));

  ASSERT_EQ(received.size(), 3);
  EXPECT_EQ(received[0].job, job);
  EXPECT_EQ(received[0].payload, OnboardingEvent::Payload(OnboardingEvent::Progress{"/w/a"}));
  EXPECT_TRUE(std::holds_alternative<OnboardingRepository>(received[1].payload));
  EXPECT_TRUE(std::holds_alternative<OnboardingEvent::Finished>(received[2].payload));
}

TEST(OnboardingServicesTest, AReadCanEndWithAnErrorOrBeCancelled) {
  ScriptedReadService service;
  const OnboardingJob job(QUuid::createUuid(), 2, OnboardingScope::inspection("/w/a"));
  OnboardingReadOperation failing = service.inspectRepository(job, {"/w/a", "/w/a", "a"});
  EXPECT_EQ(service.inspected, QStringList{"/w/a"});
  service.promise->setException(std::make_exception_ptr(UserFacingFailure("git is not installed")));
  service.promise->finish();
  try {
    // waitForFinished rethrows the exception stored in the promise, so reaching the next line
    // means the error was lost.
    failing.events.waitForFinished();
    ADD_FAILURE() << "the read ended without its error";
  } catch (const UserFacingFailure& failure) {
    EXPECT_EQ(failure.message(), "git is not installed");
  }

  // This read installs a new promise, so isCanceled below speaks of it and not of the failed read.
  OnboardingReadOperation cancelled = service.searchRoot(job, "/w");
  cancelled.cancel();
  cancelled.cancel();  // any number of times
  EXPECT_TRUE(service.promise->isCanceled());
}

}  // namespace
}  // namespace orvane
