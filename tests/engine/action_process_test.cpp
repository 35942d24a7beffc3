// Actions of the built engine seen from outside while git works: run from a
// terminal, killed outright, or asked to stop by a signal.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/engine/action_fixture.h"
#include "tests/engine/engine_process.h"
#include "tests/engine/process_gone.h"

namespace orvane::engine {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

using testing::kStopSignals;

class ActionProcessTest : public testing::ActionFixture {
 protected:
  ActionProcessTest() : waiting(path("waiting")) {
    // The receiving side of a push says who it is, then waits longer than any test.
    writeScript(remote + "/hooks/pre-receive", hangingHook());
  }

  /// A hook that writes its own id and its parent's to `waiting`, then sleeps.
  std::string hangingHook() const {
    return "echo \"$$ $PPID\" > '" + waiting + ".new'; mv '" + waiting + ".new' '" + waiting +
           "'; exec sleep 300";
  }

  std::vector<std::string> verbArgs(const std::string& verb) const {
    return {verb, "--config", configPath, work, "main"};
  }

  /// Starts the engine on `verb` and waits for the hanging hook.
  SpawnedChild startUntilWaiting(const std::string& verb) {
    fs::remove(waiting);
    SpawnedChild engine = testing::startEngine(verbArgs(verb), root, environment());
    EXPECT_TRUE(engine.error.empty()) << engine.error;
    EXPECT_TRUE(testing::waitForFile(waiting)) << verb << " never reached the hook";
    return engine;
  }

  /// The hook and its parent must have ended; those left are killed.
  void expectHookGone(const std::string& when) {
    pid_t hook = 0, parent = 0;
    std::ifstream(waiting) >> hook >> parent;
    for (pid_t pid : {hook, parent}) {
      if (pid <= 1) continue;
      const bool gone = testing::processGone(pid);
      EXPECT_TRUE(gone) << when << ": " << pid << " outlived the engine";
      if (!gone) ::kill(pid, SIGKILL);
    }
  }

  bool locked() const { return fs::exists(work + "/.git/orvane-action.lock"); }

  std::string waiting;
};

TEST_F(ActionProcessTest, RunFromATerminalAPromptOfGitFailsAtOnce) {
  writeScript(work + "/.git/hooks/pre-push", "read answer </dev/tty");
  const std::string before = git(remote, {"rev-parse", "main"});
  commitFile(work, "mine.txt", "m\n", "Mine");
  // Longer than the engine's own deadline, so that a prompt left waiting
  // shows as git's time-out.
  const testing::TerminalRun run = testing::runInTerminal(verbArgs("push"), root, environment(), 180s);
  ASSERT_TRUE(run.status) << "the engine still ran after three minutes: " << run.output;
  EXPECT_TRUE(WIFEXITED(*run.status) && WEXITSTATUS(*run.status) == 1) << *run.status;
  EXPECT_NE(run.output.find("cannot open /dev/tty"), std::string::npos) << run.output;
  EXPECT_EQ(git(remote, {"rev-parse", "main"}), before);
  EXPECT_FALSE(locked());
}

TEST_F(ActionProcessTest, AKilledEngineTakesThePushWithIt) {
  const std::string before = git(remote, {"rev-parse", "main"});
  commitFile(work, "mine.txt", "m\n", "Mine");
  const SpawnedChild engine = startUntilWaiting("push");
  ::kill(engine.pid, SIGKILL);
  ASSERT_TRUE(testing::waitForExit(engine.pid));
  testing::readRest(engine.out), testing::readRest(engine.err);
  // Once the receiving side is gone, nothing can finish the push any more.
  expectHookGone("SIGKILL");
  EXPECT_EQ(git(remote, {"rev-parse", "main"}), before);
}

TEST_F(ActionProcessTest, AStopSignalFailsTheActionCleanlyThenEndsTheEngine) {
  const std::string before = git(remote, {"rev-parse", "main"});
  const std::string mine = commitFile(work, "mine.txt", "m\n", "Mine");
  std::size_t logged = 0;
  for (int signal : kStopSignals) {
    const SpawnedChild engine = startUntilWaiting("push");
    ::kill(engine.pid, signal);
    const std::optional<int> status = testing::waitForExit(engine.pid);
    const std::string reply = testing::readRest(engine.out) + testing::readRest(engine.err);
    ASSERT_TRUE(status) << signal << ": the engine still ran two minutes after the signal";
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == signal) << signal << ": " << *status;
    EXPECT_EQ(reply, "{\"error\":\"interrupted\"}\n") << signal;
    const std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), ++logged) << signal;
    EXPECT_TRUE(lines.back().ends_with(",\"action\":\"push\",\"old_sha\":\"" + before + "\",\"new_sha\":\"" + mine +
                                       "\",\"result\":\"\",\"error\":\"interrupted\"}"))
        << lines.back();
    EXPECT_FALSE(locked()) << signal;
    expectHookGone(std::to_string(signal));
    EXPECT_EQ(git(remote, {"rev-parse", "main"}), before) << signal;
  }
}

TEST_F(ActionProcessTest, AStoppedRebaseIsStillAborted) {
  configure("\"safety_defaults\":{\"pull_rebase\":true}");
  fs::remove(remote + "/hooks/pre-receive");
  pushFromOther("theirs.txt", "t\n");
  commitFile(work, "first.txt", "1\n", "First");
  const std::string mine = commitFile(work, "second.txt", "2\n", "Second");
  // Holds the rebase after its first commit.
  writeScript(work + "/.git/hooks/post-commit", hangingHook());
  const SpawnedChild engine = startUntilWaiting("rebase");
  ::kill(engine.pid, SIGTERM);
  const std::optional<int> status = testing::waitForExit(engine.pid);
  const std::string reply = testing::readRest(engine.out) + testing::readRest(engine.err);
  ASSERT_TRUE(status) << "the engine still ran two minutes after the signal";
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << *status;
  EXPECT_EQ(reply, "{\"error\":\"interrupted\"}\n");
  expectHookGone("SIGTERM");
  EXPECT_EQ(git(work, {"rev-parse", "HEAD"}), mine);
  EXPECT_EQ(git(work, {"symbolic-ref", "--short", "HEAD"}), "main");
  EXPECT_FALSE(fs::exists(work + "/.git/rebase-merge"));
  EXPECT_FALSE(locked());
}

}  // namespace
}  // namespace orvane::engine
