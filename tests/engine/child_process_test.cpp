#include "engine/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "tests/engine/git_fixture.h"
#include "tests/engine/process_gone.h"

namespace orvane::engine {
namespace {

using namespace std::chrono_literals;

class ChildProcessTest : public testing::GitFixture {
 protected:
  ChildOutcome sh(const std::string& script, std::chrono::milliseconds limit = 60s) {
    return runChild(ChildRequest{"/bin/sh", {"-c", script}, root, environment()},
                    Deadline::after(limit));
  }
};

using testing::processGone;

TEST_F(ChildProcessTest, CollectsOutputStatusAndFolder) {
  const ChildOutcome outcome = sh("pwd; echo oops >&2; cat; exit 3");
  EXPECT_TRUE(outcome.started && outcome.exited);
  EXPECT_FALSE(outcome.killed);
  EXPECT_EQ(outcome.out, root + "\n");  // cat read the null device
  EXPECT_EQ(outcome.err, "oops\n");
  EXPECT_FALSE(outcome.succeeded());
  EXPECT_EQ(outcome.processError(), "exit status 3");
  EXPECT_EQ(sh("kill -TERM $$").processError(), "signal: terminated");
}

TEST_F(ChildProcessTest, PassesEnvironmentAndArgumentsAsGiven) {
  const ChildOutcome outcome = runChild(
      ChildRequest{"/usr/bin/env", {"-0"}, root, {"ONE=1", "TWO=$(two) x"}}, Deadline::after(60s));
  EXPECT_EQ(outcome.out, std::string("ONE=1\0TWO=$(two) x\0", 19));
}

TEST_F(ChildProcessTest, RunsInOwnGroupWithDefaultSignals) {
  // Ignored signals pass to children; these two must not reach git.
  struct sigaction previousPipe {}, previousChild {}, ignore {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previousPipe);
  sigaction(SIGCHLD, &ignore, &previousChild);
  const ChildOutcome outcome = sh("cut -d' ' -f1,5 /proc/$$/stat; grep SigIgn /proc/self/status");
  sigaction(SIGPIPE, &previousPipe, nullptr);
  sigaction(SIGCHLD, &previousChild, nullptr);

  std::istringstream lines(outcome.out);
  std::string pid, group, label;
  unsigned long long ignored = 0;
  lines >> pid >> group >> label >> std::hex >> ignored;
  EXPECT_EQ(pid, group);
  EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u) << outcome.out;
  EXPECT_EQ(ignored & (1ull << (SIGCHLD - 1)), 0u) << outcome.out;
  // The child was reaped for us, so its status is unknown, but nobody waited
  // for the deadline.
  EXPECT_FALSE(outcome.killed);
  EXPECT_EQ(outcome.processError(), "wait: no child processes");
}

TEST_F(ChildProcessTest, DeadlineKillsTheWholeGroup) {
  const ChildOutcome outcome = sh("sleep 60 & echo $! > grandchild; echo started; wait", 300ms);
  EXPECT_TRUE(outcome.killed);
  EXPECT_TRUE(outcome.exited);
  EXPECT_EQ(outcome.out, "started\n");
  std::ifstream file(path("grandchild"));
  pid_t grandchild = 0;
  ASSERT_TRUE(file >> grandchild);
  EXPECT_TRUE(processGone(grandchild));
}

TEST_F(ChildProcessTest, StopDescriptorKillsTheWholeGroup) {
  int stop[2];
  ASSERT_EQ(::pipe(stop), 0);
  // Signals the stop once the shell has started its own child.
  std::thread stopper([&] {
    for (int i = 0; i < 2000 && !std::ifstream(path("grandchild")); ++i) {
      std::this_thread::sleep_for(10ms);
    }
    (void)!::write(stop[1], "", 1);
  });
  const ChildOutcome outcome = runChild(
      ChildRequest{"/bin/sh", {"-c", "echo started; sleep 60 & echo $! > g; mv g grandchild; wait"},
                   root, environment()},
      Deadline::after(60s), stop[0]);
  stopper.join();
  ::close(stop[0]);
  ::close(stop[1]);
  EXPECT_TRUE(outcome.stopped);
  EXPECT_FALSE(outcome.killed);
  EXPECT_TRUE(outcome.exited);
  EXPECT_EQ(outcome.processError(), "signal: killed");
  EXPECT_EQ(outcome.out, "started\n");
  std::ifstream file(path("grandchild"));
  pid_t grandchild = 0;
  ASSERT_TRUE(file >> grandchild);
  EXPECT_TRUE(processGone(grandchild));
}

TEST_F(ChildProcessTest, DoesNotWaitForDescendantsHoldingThePipes) {
  // The background sleep keeps both pipes open after the shell has exited.
  const ChildOutcome outcome = sh("sleep 30 & echo $! > grandchild; echo done; echo warn >&2", 20s);
  EXPECT_FALSE(outcome.killed);
  EXPECT_TRUE(outcome.succeeded());
  EXPECT_EQ(outcome.out, "done\n");
  EXPECT_EQ(outcome.err, "warn\n");
  std::ifstream file(path("grandchild"));
  pid_t grandchild = 0;
  if (file >> grandchild) ::kill(grandchild, SIGKILL);
}

TEST_F(ChildProcessTest, ReportsWhyItDidNotStart) {
  const ChildOutcome missing =
      runChild(ChildRequest{path("no-such-program"), {}, root, {}}, Deadline::after(60s));
  EXPECT_FALSE(missing.started);
  EXPECT_EQ(missing.processError(),
            "fork/exec " + path("no-such-program") + ": no such file or directory");

  const ChildOutcome badFolder =
      runChild(ChildRequest{"/bin/true", {}, path("gone"), {}}, Deadline::after(60s));
  EXPECT_FALSE(badFolder.started);
  EXPECT_EQ(badFolder.processError(), "chdir " + path("gone") + ": no such file or directory");
}

}  // namespace
}  // namespace orvane::engine
