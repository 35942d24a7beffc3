#include "engine/stop_signal.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "engine/child_spawn.h"
#include "tests/engine/git_fixture.h"
#include "tests/engine/process_gone.h"

namespace orvane::engine {
namespace {

using namespace std::chrono_literals;

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Signals sent to the built engine while the git it runs waits.
class StopSignalTest : public testing::GitFixture {
 protected:
  /// Starts the engine on a configuration whose loading runs git, with the
  /// stop signals at their defaults whatever this test inherited.
  SpawnedChild startEngine(const std::vector<std::string>& env) {
    writeFile(path("config.json"), R"({"production_repos": [")" + root + R"("]})");
    struct sigaction defaults {}, previous[std::size(kStopSignals)];
    defaults.sa_handler = SIG_DFL;
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
      sigaction(kStopSignals[i], &defaults, &previous[i]);
    }
    SpawnedChild engine =
        spawnChild(ChildRequest{ORVANE_ENGINE_PATH, {"scan", "--config", path("config.json")}, root, env});
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
      sigaction(kStopSignals[i], &previous[i], nullptr);
    }
    return engine;
  }
};

// The wait status of `pid`, or -1 when it is still running after 20 seconds.
int waitStatus(pid_t pid) {
  int status = 0;
  for (int i = 0; i < 2000; ++i) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(10ms);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return -1;
}

TEST_F(StopSignalTest, KillsGitWithItsChildrenThenEndsWithTheSignal) {
  std::vector<std::string> env = environment();
  for (std::string& entry : env) {
    if (entry.starts_with("PATH=")) entry = "PATH=" + path("fake") + ":/usr/bin:/bin";
  }
  for (int signal : kStopSignals) {
    // The fake git and its child write their ids, then outwait the test.
    const std::string pids = path("pids-" + std::to_string(signal));
    writeScript(path("fake/git"), "sleep 30 & echo \"$$ $!\" > '" + pids + ".new'; mv '" + pids +
                                      ".new' '" + pids + "'; wait");
    const SpawnedChild engine = startEngine(env);
    ASSERT_TRUE(engine.error.empty()) << engine.error;
    for (int i = 0; i < 2000 && !std::ifstream(pids); ++i) std::this_thread::sleep_for(10ms);
    pid_t git = 0, gitChild = 0;
    std::ifstream(pids) >> git >> gitChild;
    ::kill(engine.pid, signal);

    const int status = waitStatus(engine.pid);
    ::close(engine.out);
    ::close(engine.err);
    EXPECT_TRUE(status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == signal)
        << signal << ": wait status " << status;
    ASSERT_NE(git, 0) << signal << ": git never ran";
    for (pid_t pid : {git, gitChild}) {
      const bool gone = testing::processGone(pid);
      EXPECT_TRUE(gone) << signal << ": " << pid << " outlived the engine";
      if (!gone) ::kill(pid, SIGKILL);  // still ours, so its id was not reused
    }
  }
}

}  // namespace
}  // namespace orvane::engine
