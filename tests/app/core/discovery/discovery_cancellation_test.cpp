#include "app/core/discovery/discovery_cancellation.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <thread>

#include "app/core/engine_client/qt_process_launcher.h"
#include "tests/app/core/fake_engine.h"
#include "tests/app/core/patience.h"

namespace orvane {
namespace {

const ProcessRequest kSleep{"/bin/sleep", {"60"}, {{"PATH", "/usr/bin:/bin"}}};

// Whether the thread `id` of this process sleeps in the kernel, as one
// waiting for a lock does.
bool sleeping(pid_t id) {
  std::ifstream stat("/proc/self/task/" + std::to_string(id) + "/stat");
  const std::string line((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t name = line.rfind(')');
  return name != std::string::npos && line.compare(name, 3, ") S") == 0;
}

// Announces that a launch has begun, and goes on with it only once the
// thread `canceller` has begun to cancel and waits for the launch to end.
class SlowLauncher : public ProcessLauncher {
 public:
  std::unique_ptr<ChildProcess> launch(const ProcessRequest& request) override {
    entered.set_value();
    EXPECT_TRUE(testing::pollUntil([this] { return cancelling && sleeping(canceller); }))
        << "the cancel never came to wait for the launch";
    auto child = QtProcessLauncher().launch(request);
    group = child->processGroup();
    return child;
  }
  std::promise<void> entered;
  pid_t canceller = ::gettid();
  std::atomic<bool> cancelling = false;
  pid_t group = 0;
};

TEST(DiscoveryCancellationTest, CancelDuringTheLaunchStopsTheLaunchedChild) {
  SlowLauncher launcher;
  DiscoveryCancellation cancellation;
  std::unique_ptr<ChildProcess> child;
  std::thread worker([&] { child = cancellation.start(launcher, kSleep); });
  launcher.entered.get_future().wait();
  launcher.cancelling = true;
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
  // A signal sent by the cancel would have ended it long before this.
  EXPECT_TRUE(testing::holdsFor([&] { return bystander.state() == QProcess::Running; },
                                "the unrelated process to run on, untouched by the cancel",
                                std::chrono::milliseconds(1000)));
  bystander.kill();
  bystander.waitForFinished();
}

}  // namespace
}  // namespace orvane
