#include "tests/leftover_processes.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

namespace orvane::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Long enough for a process that a test has just stopped to end on a heavily
// loaded machine; a process still running then was never stopped.
constexpr std::chrono::milliseconds kGrace = 20s;
constexpr std::chrono::milliseconds kTick = 50ms;
constexpr std::chrono::milliseconds kRecheck = 5ms;

struct ProcessState {
  pid_t parent = 0;
  bool ended = false;  // a zombie, waiting only to be reaped
};

// From /proc/PID/stat, "pid (name) state ppid ...", where the name may hold
// spaces and parentheses. None once the process is gone.
std::optional<ProcessState> stateOf(pid_t pid) {
  std::string line;
  if (!std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/stat"), line)) return std::nullopt;
  const std::size_t nameEnd = line.rfind(')');
  if (nameEnd == std::string::npos) return std::nullopt;
  std::istringstream rest(line.substr(nameEnd + 1));
  char state = 0;
  ProcessState process;
  if (!(rest >> state >> process.parent)) return std::nullopt;
  process.ended = state == 'Z' || state == 'X';
  return process;
}

std::string commandOf(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  // Through the stream, not its buffer: a process that ends while it is read
  // fails the read (ESRCH), which the stream takes as its end instead of
  // throwing out of the listener.
  std::ostringstream read;
  read << file.rdbuf();
  std::string text = read.str();
  while (!text.empty() && text.back() == '\0') text.pop_back();
  std::replace(text.begin(), text.end(), '\0', ' ');
  return text;
}

bool isDescendant(pid_t pid) {
  const pid_t self = ::getpid();
  // Bounded, as the chain is read while it may change.
  for (int depth = 0; depth < 4096 && pid > 1; ++depth) {
    const std::optional<ProcessState> state = stateOf(pid);
    if (!state) return false;
    if (state->parent == self) return true;
    pid = state->parent;
  }
  return false;
}

// The descriptor pins the process, so the one checked to be ours is the one
// signalled, even should its number have been reused since it was listed.
void killIfDescendant(pid_t pid) {
  const int process = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (process < 0) return;  // gone already
  if (isDescendant(pid)) ::syscall(SYS_pidfd_send_signal, process, SIGKILL, nullptr, 0);
  ::close(process);
}

std::string describe(const std::vector<RunningProcess>& processes) {
  std::ostringstream text;
  for (const RunningProcess& process : processes) {
    text << "  " << process.pid << " (child of " << process.parent << "): " << process.command << "\n";
  }
  return text.str();
}

// Makes this program the reaper of its orphaned descendants before any test
// runs, and fails each test that leaves one of them running.
class LeftoverProcessCheck : public ::testing::EmptyTestEventListener {
 public:
  void OnTestProgramStart(const ::testing::UnitTest&) override {
    if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
      ADD_FAILURE() << "cannot adopt orphaned processes: " << std::strerror(errno);
    }
  }

  // Called before the result of the test is printed, and still counted as
  // part of the test.
  void OnTestEnd(const ::testing::TestInfo&) override {
    const std::vector<RunningProcess> left = endDescendants(kGrace);
    if (left.empty()) return;
    ADD_FAILURE() << "These processes that the test started still ran "
                  << std::chrono::duration_cast<std::chrono::seconds>(kGrace).count()
                  << " s after it had ended, and were killed:\n"
                  << describe(left);
  }
};

// Registered as the program loads, so that every test program linking this
// file is checked, whichever main it has.
[[maybe_unused]] const bool kLeftoverProcessCheck = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new LeftoverProcessCheck);
  return true;
}();

}  // namespace

std::vector<RunningProcess> runningDescendants() {
  std::multimap<pid_t, pid_t> children;  // parent to child
  std::map<pid_t, bool> ended;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    const auto digit = [](unsigned char c) { return std::isdigit(c) != 0; };
    if (name.empty() || !std::all_of(name.begin(), name.end(), digit)) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(name));
    if (const std::optional<ProcessState> state = stateOf(pid)) {
      children.emplace(state->parent, pid);
      ended[pid] = state->ended;
    }
  }
  std::vector<RunningProcess> running;
  std::vector<pid_t> parents{::getpid()};
  std::set<pid_t> seen(parents.begin(), parents.end());  // the listing is no snapshot
  while (!parents.empty()) {
    const pid_t parent = parents.back();
    parents.pop_back();
    const auto [first, last] = children.equal_range(parent);
    for (auto it = first; it != last; ++it) {
      if (!seen.insert(it->second).second) continue;
      parents.push_back(it->second);
      if (!ended[it->second]) running.push_back({it->second, parent, commandOf(it->second)});
    }
  }
  return running;
}

std::vector<RunningProcess> endDescendants(std::chrono::milliseconds grace) {
  const Clock::time_point until = Clock::now() + grace;
  std::vector<RunningProcess> left;
  for (;;) {
    left = runningDescendants();
    if (left.empty()) {
      // A second look, which shows a child forked during the first.
      std::this_thread::sleep_for(kRecheck);
      left = runningDescendants();
      if (left.empty()) return {};
    }
    if (Clock::now() >= until) break;
    std::this_thread::sleep_for(kTick);
  }
  // Again and again, as a killed parent's children are adopted in turn.
  const Clock::time_point killUntil = Clock::now() + grace;
  for (std::vector<RunningProcess> running = left; !running.empty() && Clock::now() < killUntil;
       running = runningDescendants()) {
    for (const RunningProcess& process : running) killIfDescendant(process.pid);
    std::this_thread::sleep_for(kTick);
  }
  return left;
}

}  // namespace orvane::testing
