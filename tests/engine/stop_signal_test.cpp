#include "engine/stop_signal.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "engine/child_spawn.h"
#include "tests/engine/git_fixture.h"
#include "tests/engine/engine_process.h"
#include "tests/engine/process_gone.h"

namespace orvane::engine {
namespace {

using testing::kStopSignals;

// Signals sent to the built engine while the git it runs waits.
class StopSignalTest : public testing::GitFixture {
 protected:
  /// Starts the engine on a configuration whose loading runs git.
  SpawnedChild startEngine(const std::vector<std::string>& env) {
    writeFile(path("config.json"), R"({"production_repos": [")" + root + R"("]})");
    return testing::startEngine({"scan", "--config", path("config.json")}, root, env);
  }
};

TEST_F(StopSignalTest, KillsGitWithItsChildrenThenEndsWithTheSignal) {
  std::vector<std::string> env = environment();
  for (std::string& entry : env) {
    if (entry.starts_with("PATH=")) entry = "PATH=" + path("fake") + ":/usr/bin:/bin";
  }
  for (int signal : kStopSignals) {
    // The fake git and its child write their ids, then outwait the test.
    const std::string pids = path("pids-" + std::to_string(signal));
    writeScript(path("fake/git"), "sleep 300 & echo \"$$ $!\" > '" + pids + ".new'; mv '" + pids +
                                      ".new' '" + pids + "'; wait");
    const SpawnedChild engine = startEngine(env);
    ASSERT_TRUE(engine.error.empty()) << engine.error;
    const bool ran = testing::waitForFile(pids);
    pid_t git = 0, gitChild = 0;
    std::ifstream(pids) >> git >> gitChild;
    ::kill(engine.pid, signal);

    const std::optional<int> status = testing::waitForExit(engine.pid);
    ::close(engine.out);
    ::close(engine.err);
    ASSERT_TRUE(ran) << signal << ": the fake git never wrote " << pids;
    ASSERT_TRUE(status) << signal << ": the engine still ran two minutes after the signal";
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == signal) << signal << ": wait status " << *status;
    for (pid_t pid : {git, gitChild}) {
      const bool gone = testing::processGone(pid);
      EXPECT_TRUE(gone) << signal << ": " << pid << " outlived the engine";
      if (!gone) ::kill(pid, SIGKILL);  // still ours, so its id was not reused
    }
  }
}

}  // namespace
}  // namespace orvane::engine
