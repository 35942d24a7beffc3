#include "engine/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/child_guard.h"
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
  // A shell that starts a child of its own and then writes both their ids to
  // `pids`, for a starter that is killed meanwhile.
  ChildRequest shellWithAChild(const std::string& pids) const {
    return ChildRequest{"/bin/sh", {"-c", "sleep 300 & echo $$ $! > p; mv p '" + pids + "'; wait"},
                        root, environment()};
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

TEST_F(ChildProcessTest, RunsInOwnSessionWithoutTerminalAndWithDefaultSignals) {
  // Ignored signals pass to children; these two must not reach git.
  struct sigaction previousPipe {}, previousChild {}, ignore {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previousPipe);
  sigaction(SIGCHLD, &ignore, &previousChild);
  const ChildOutcome outcome = sh("cut -d' ' -f1,5-7 /proc/$$/stat; grep SigIgn /proc/self/status");
  sigaction(SIGPIPE, &previousPipe, nullptr);
  sigaction(SIGCHLD, &previousChild, nullptr);

  std::istringstream lines(outcome.out);
  std::string pid, group, session, terminal, label;
  unsigned long long ignored = 0;
  lines >> pid >> group >> session >> terminal >> label >> std::hex >> ignored;
  EXPECT_EQ(group, pid) << outcome.out;
  EXPECT_EQ(session, pid) << outcome.out;
  EXPECT_EQ(terminal, "0") << outcome.out;
  EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u) << outcome.out;
  EXPECT_EQ(ignored & (1ull << (SIGCHLD - 1)), 0u) << outcome.out;
  // The child was reaped for us, so its status is unknown, but nobody waited
  // for the deadline.
  EXPECT_FALSE(outcome.killed);
  EXPECT_EQ(outcome.processError(), "wait: no child processes");
}

TEST_F(ChildProcessTest, DeadlineKillsTheWholeGroup) {
  // The shell must have started its own child before the deadline passes; on
  // a busy machine it may not have, and then gets a longer deadline.
  for (std::chrono::milliseconds limit = 300ms; limit <= 80s; limit *= 4) {
    std::filesystem::remove(path("grandchild"));
    const ChildOutcome outcome = sh("echo started; sleep 300 & echo $! > g; mv g grandchild; wait", limit);
    EXPECT_TRUE(outcome.killed);
    EXPECT_TRUE(outcome.exited);
    pid_t grandchild = 0;
    if (!(std::ifstream(path("grandchild")) >> grandchild)) continue;
    EXPECT_EQ(outcome.out, "started\n");
    EXPECT_TRUE(processGone(grandchild));
    return;
  }
  FAIL() << "the shell never started its child before a deadline of up to 77 seconds";
}

void expectBothGone(const std::string& pids) {
  pid_t shell = 0, shellChild = 0;
  std::ifstream(pids) >> shell >> shellChild;
  for (pid_t pid : {shell, shellChild}) {
    const bool gone = processGone(pid);
    EXPECT_TRUE(gone) << pid << " outlived the process that started it";
    if (!gone) ::kill(pid, SIGKILL);
  }
}

// The letter /proc gives a process's state ('S' waits, 't' is stopped by its
// tracer), or 0 once it is gone.
char processState(pid_t pid) {
  std::string line;
  std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/stat"), line);
  const std::size_t nameEnd = line.rfind(") ");
  return nameEnd == std::string::npos ? 0 : line[nameEnd + 2];
}

TEST_F(ChildProcessTest, AKilledStarterTakesTheChildsWholeGroupWithIt) {
  // A copy of this test process starts the shell, which starts a child of
  // its own; then the copy is killed outright, as an engine could be.
  const std::string pids = path("pids");
  const pid_t starter = ::fork();
  if (starter == 0) {
    ChildGuard guard;
    runChild(shellWithAChild(pids), Deadline::after(300s), -1, &guard);
    ::_exit(0);
  }
  const bool started = testing::waitForFile(pids);
  ::kill(starter, SIGKILL);
  ASSERT_TRUE(testing::waitForExit(starter));
  ASSERT_TRUE(started) << "the shell never wrote " << pids;
  expectBothGone(pids);
}

TEST_F(ChildProcessTest, AStarterKilledWithItsGroupAsItsChildExecsTakesTheChildsWholeGroupWithIt) {
  // The moments a busy machine gives at random, held open by tracing the
  // starter: its guard's helper is held before it can leave the starter's
  // group until the starter waits for it, and the starter is stopped as soon
  // as its child has exec'd, before it runs on. Then the starter's whole
  // group is killed, as the application stops an engine.
  const std::string pids = path("pids");
  constexpr int kNoTracing = 3;
  const pid_t starter = ::fork();
  if (starter == 0) {
    ::setpgid(0, 0);
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(kNoTracing);
    ::raise(SIGSTOP);
    ChildGuard guard;
    runChild(shellWithAChild(pids), Deadline::after(300s), -1, &guard);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(starter, &status, 0), starter);
  if (WIFEXITED(status) && WEXITSTATUS(status) == kNoTracing) GTEST_SKIP() << "tracing is not permitted here";
  ASSERT_EQ(::ptrace(PTRACE_SETOPTIONS, starter, nullptr,
                     PTRACE_O_TRACEFORK | PTRACE_O_TRACEVFORKDONE | PTRACE_O_EXITKILL),
            0);
  ::ptrace(PTRACE_CONT, starter, nullptr, nullptr);

  pid_t helper = -1;
  bool helperHeld = false, childExeced = false, endedEarly = false;
  for (const auto until = std::chrono::steady_clock::now() + 120s;
       !childExeced && !endedEarly && std::chrono::steady_clock::now() < until;) {
    if (::waitpid(starter, &status, WNOHANG) == starter) {
      endedEarly = !WIFSTOPPED(status);
      const int event = status >> 16;
      childExeced = event == PTRACE_EVENT_VFORK_DONE;  // then left stopped
      if (endedEarly || childExeced) continue;
      if (event == PTRACE_EVENT_FORK) {
        unsigned long forked = 0;
        ::ptrace(PTRACE_GETEVENTMSG, starter, nullptr, &forked);
        helper = static_cast<pid_t>(forked);
        helperHeld = true;
      }
      const int passedOn = event == 0 ? WSTOPSIG(status) : 0;
      ::ptrace(PTRACE_CONT, starter, nullptr, passedOn);
    } else if (helperHeld && processState(starter) == 'S') {
      // The starter waits, for its helper: let the helper go from its first stop.
      ::waitpid(helper, &status, __WALL);
      ::ptrace(PTRACE_DETACH, helper, nullptr, nullptr);
      helperHeld = false;
    } else {
      std::this_thread::sleep_for(10ms);
    }
  }
  ASSERT_FALSE(endedEarly) << "the starter ended before its child exec'd, status " << status;
  const bool started = childExeced && testing::waitForFile(pids);
  ::kill(-starter, SIGKILL);
  if (helperHeld) ::waitpid(helper, &status, __WALL);  // killed with the group
  ASSERT_TRUE(testing::waitForExit(starter));
  ASSERT_TRUE(childExeced) << "the starter's child never exec'd";
  ASSERT_TRUE(started) << "the shell never wrote " << pids;
  EXPECT_FALSE(helperHeld) << "the child was started while the guard's helper was still in the starter's group";
  expectBothGone(pids);
}

TEST_F(ChildProcessTest, StopDescriptorKillsTheWholeGroup) {
  int stop[2];
  ASSERT_EQ(::pipe(stop), 0);
  // Signals the stop once the shell has started its own child.
  std::thread stopper([&] {
    testing::waitForFile(path("grandchild"));
    (void)!::write(stop[1], "", 1);
  });
  const ChildOutcome outcome = runChild(
      ChildRequest{"/bin/sh", {"-c", "echo started; sleep 300 & echo $! > g; mv g grandchild; wait"},
                   root, environment()},
      Deadline::after(300s), stop[0]);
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
  // The background sleep keeps both pipes open after the shell has exited,
  // for longer than the deadline.
  const ChildOutcome outcome = sh("sleep 300 & echo $! > grandchild; echo done; echo warn >&2", 120s);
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
