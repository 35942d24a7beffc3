/*
 * Polls every 10 ms until a process has ended or a file exists, on the steady clock so that a
 * change of the system time cannot move the limit. One wait reads /proc and so also serves
 * processes that are not the caller's children; another reaps, which works only for a child. Each
 * looks before it checks the time, so even a zero limit gets one look.
 */
#include "tests/engine/process_gone.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>

namespace orvane::engine::testing {

namespace {

constexpr std::chrono::milliseconds kTick{10};

}  // namespace

bool processGone(pid_t pid, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // "pid (name) state ...", where the name may hold spaces and parentheses.
    std::string line;
    std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/stat"), line);
    const std::size_t nameEnd = line.rfind(')');
    // An empty line, from a stat file that could not be read, has no ")" and counts as ended. With
    // "7 (a) b) Z 1" the last ")" is the one before the state.
    if (nameEnd == std::string::npos || line.compare(nameEnd, 3, ") Z") == 0) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(kTick);
  }
}

std::optional<int> waitForExit(pid_t pid, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  int status = 0;
  for (;;) {
    const pid_t reaped = ::waitpid(pid, &status, WNOHANG);
    if (reaped == pid) return status;
    if (reaped < 0) return std::nullopt;  // not ours, or reaped already
    if (std::chrono::steady_clock::now() >= until) break;
    std::this_thread::sleep_for(kTick);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return std::nullopt;
}

bool waitForFile(const std::string& file, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (::access(file.c_str(), F_OK) != 0) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(kTick);
  }
  return true;
}

}  // namespace orvane::engine::testing
