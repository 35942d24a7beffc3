/*
 * Checks what a cancel does to a child process during its launch and after the search has let go
 * of it. start() launches the child on a worker thread while the test thread calls cancel(), which
 * must still stop it; after finish(), a cancel leaves the child alone. Once cancelled, a handle
 * makes check() and start() throw.
 */
#include "app/core/discovery_cancellation.h"

#include <gtest/gtest.h>

#include <csignal>
#include <future>
#include <thread>

#include "app/core/qt_process_launcher.h"
#include "tests/app/core/fake_engine.h"

namespace orvane {
namespace {

const ProcessRequest kSleep{"/bin/sleep", {"60"}, {{"PATH", "/usr/bin:/bin"}}};

// Announces that a launch has begun, then takes its time over it.
class SlowLauncher : public ProcessLauncher {
 public:
  std::unique_ptr<ChildProcess> launch(const ProcessRequest& request) override {
    entered.set_value();
    // Gives the test thread time to call cancel() before the child exists.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    auto child = QtProcessLauncher().launch(request);
    group = child->processGroup();
    return child;
  }
  std::promise<void> entered;
  pid_t group = 0;
};

TEST(DiscoveryCancellationTest, CancelDuringTheLaunchStopsTheLaunchedChild) {
  SlowLauncher launcher;
  DiscoveryCancellation cancellation;
  std::unique_ptr<ChildProcess> child;
  std::thread worker([&] { child = cancellation.start(launcher, kSleep); });
  launcher.entered.get_future().wait();
  cancellation.cancel();  // waits for the launch, then finds the child
  worker.join();
  ASSERT_TRUE(child);
  const ProcessExit exit = child->wait();
  EXPECT_FALSE(exit.normalExit);
  EXPECT_TRUE(testing::processGroupGone(launcher.group));
  EXPECT_THROW(cancellation.check(), DiscoveryCancelled);
  // Must throw before launching: a second launch would set the promise again and throw
  // std::future_error instead.
  EXPECT_THROW(cancellation.start(launcher, kSleep), DiscoveryCancelled);
}

TEST(DiscoveryCancellationTest, ForgottenChildIsNeverSignalled) {
  QtProcessLauncher launcher;
  DiscoveryCancellation cancellation;
  EXPECT_NO_THROW(cancellation.check());
  const auto child = cancellation.start(launcher, kSleep);
  cancellation.finish();
  cancellation.cancel();
  EXPECT_TRUE(cancellation.isCancelled());
  // Signal 0 sends nothing and just tests whether the group exists.
  EXPECT_EQ(::kill(child->processGroup(), 0), 0);  // still running
  child->terminate();
  EXPECT_FALSE(child->wait().normalExit);
}

}  // namespace
}  // namespace orvane
