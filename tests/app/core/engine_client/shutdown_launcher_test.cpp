#include "app/core/engine_client/shutdown_launcher.h"

#include <gtest/gtest.h>


#include <future>

#include "app/core/engine_client/engine_launch.h"
#include "app/core/engine_client/qt_process_launcher.h"
#include "tests/app/core/fake_engine.h"
#include "tests/app/core/patience.h"

namespace orvane {
namespace {

using testing::FakeEngine;

ProcessRequest run(const FakeEngine& engine, const QString& verb) {
  return engineRequest(ORVANE_TEST_DATA_DIR "/fake_engine.sh", {verb, "--config", engine.configPath},
                       {{"FAKE_ENGINE_DIR", engine.folder.path()}, {"PATH", "/usr/bin:/bin"}});
}

// Starts `request` and runs it to its end on a thread of its own, as the
// engine client does.
std::future<ProcessExit> finish(ShutdownLauncher& launcher, const ProcessRequest& request) {
  // The request is copied because callers pass a temporary that is gone before the thread ends.
  // The launcher is held by reference and must outlive the future, whose destructor waits for the
  // thread.
  return std::async(std::launch::async, [&launcher, request] {
    const std::unique_ptr<ChildProcess> child = launcher.launch(request);
    // An empty read marks the end of the output; only then is the exit collected.
    while (!child->read().isEmpty()) {
    }
    return child->wait();
  });
}

// Waits until the engine stand-in has started a run of each of `verbs`.
void waitForRuns(const FakeEngine& engine, const QStringList& verbs) {
  for (const QString& verb : verbs) {
    ASSERT_TRUE(testing::pollUntil([&] { return engine.folder.exists("count." + verb); }))
        << "gave up waiting for a run of " << verb.toStdString();
  }
}

TEST(ShutdownLauncherTest, ShuttingDownStopsReadersLetsActionsEndAndRefusesNewChildren) {
  FakeEngine engine;
  engine.steps("scan", "sleep 600\n");
  engine.steps("cleanup-list", "sleep 600\n");
  engine.reply("pushed", "{}\n");
  engine.steps("push", "await go\nout pushed\n");  // until the test lets it end
  ShutdownLauncher launcher(std::make_shared<QtProcessLauncher>());
  auto scan = finish(launcher, run(engine, "scan"));
  auto list = finish(launcher, run(engine, "cleanup-list"));
  auto push = finish(launcher, run(engine, "push"));
  // Without this wait the shutdown could come before a launch, and get() would then throw the
  // refusal instead of returning an exit.
  waitForRuns(engine, {"scan", "cleanup-list", "push"});

  EXPECT_TRUE(launcher.isActing());
  launcher.shutDown();
  EXPECT_TRUE(launcher.isShutDown());
  EXPECT_FALSE(scan.get().succeeded());
  EXPECT_FALSE(list.get().succeeded());
  EXPECT_TRUE(launcher.isActing());
  engine.folder.write("go", "");
  EXPECT_TRUE(push.get().succeeded());  // an action is never cut short
  // The future is ready only after the worker has waited for the child and destroyed it, so no
  // polling is needed here.
  EXPECT_FALSE(launcher.isActing());
  EXPECT_THROW(launcher.launch(run(engine, "scan")), LaunchFailure);
  EXPECT_THROW(launcher.launch(run(engine, "push")), LaunchFailure);
}

TEST(ShutdownLauncherTest, OnlyScansCleanupListsAndSearchesCountAsReading) {
  for (const char* verb : {"scan", "cleanup-list", "discover"}) {
    EXPECT_TRUE(ShutdownLauncher::onlyReads({verb, "--config", "c"})) << verb;
  }
  for (const char* verb : {"push", "pull", "cleanup", "prune-worktrees", "rewrite"}) {
    EXPECT_FALSE(ShutdownLauncher::onlyReads({verb, "--config", "c"})) << verb;
  }
  // Without a verb nothing shows that the run only reads, so it doesn't count as reading.
  EXPECT_FALSE(ShutdownLauncher::onlyReads({}));
}

}  // namespace
}  // namespace orvane
