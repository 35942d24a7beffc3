#include "app/core/discovery/discovery_cancellation.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <csignal>
#include <future>
#include <thread>

#include "app/core/engine_client/qt_process_launcher.h"
#include "tests/app/core/fake_engine.h"

namespace orvane {
namespace {

const ProcessRequest kSleep{"/bin/sleep", {"60"}, {{"PATH", "/usr/bin:/bin"}}};

// Announces that a launch has begun, then takes its time over it.
class SlowLauncher : public ProcessLauncher {
 public:
  std::unique_ptr<ChildProcess> launch(const ProcessRequest& request) override {
    entered.set_value();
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
  EXPECT_EQ(::kill(child->processGroup(), 0), 0);  // still running
  child->terminate();
  EXPECT_FALSE(child->wait().normalExit);
}

// A search whose engine has exited and been reaped while the handle still
// keeps its number, which the system has since given to another process.
class ReusedNumber : public ChildProcess {
 public:
  explicit ReusedNumber(pid_t number) : number_(number) {}
  QByteArray read() override { return {}; }
  ProcessExit wait() override { return {true, 0}; }
  void terminate() override {}
  pid_t processGroup() const override { return number_; }

 private:
  pid_t number_;
};

class ReusedNumberLauncher : public ProcessLauncher {
 public:
  explicit ReusedNumberLauncher(pid_t number) : number_(number) {}
  std::unique_ptr<ChildProcess> launch(const ProcessRequest&) override {
    return std::make_unique<ReusedNumber>(number_);
  }

 private:
  pid_t number_;
};

TEST(DiscoveryCancellationTest, CancelSignalsAGroupNeverALoneProcessOfTheSameNumber) {
  // The bystander stays in this test's group, so no group carries its number.
  QProcess bystander;
  bystander.start("/bin/sleep", {"60"});
  ASSERT_TRUE(bystander.waitForStarted());
  const auto number = static_cast<pid_t>(bystander.processId());
  ReusedNumberLauncher launcher(number);
  DiscoveryCancellation cancellation;
  const auto child = cancellation.start(launcher, kSleep);
  cancellation.cancel();
  EXPECT_FALSE(bystander.waitForFinished(300)) << "an unrelated process was signalled";
  bystander.kill();
  bystander.waitForFinished();
}

}  // namespace
}  // namespace orvane
