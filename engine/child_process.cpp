#include "engine/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/child_guard.h"
#include "engine/child_spawn.h"
#include "engine/system_error.h"

namespace orvane::engine {

namespace {

using Clock = std::chrono::steady_clock;

// Without a process descriptor the exit is noticed by polling this often.
constexpr std::chrono::milliseconds kReapTick{20};

// Reads what the pipe holds now; closes it at end of file or on error.
void drain(int& fd, std::string& into) {
  char buffer[65536];
  while (fd >= 0) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      into.append(buffer, static_cast<std::size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else if (got < 0 && errno == EAGAIN) {
      return;
    } else {
      ::close(fd);
      fd = -1;
    }
  }
}

int pollTimeout(Clock::time_point until, bool havePidfd) {
  auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
  if (!havePidfd) left = std::min<std::chrono::milliseconds>(left, kReapTick);
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

}  // namespace

bool ChildOutcome::succeeded() const {
  return started && exited && WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 0;
}

std::string ChildOutcome::processError() const {
  if (!started) return startError;
  if (!waitError.empty()) return waitError;
  if (!exited) return "signal: killed";
  if (WIFEXITED(waitStatus)) return "exit status " + std::to_string(WEXITSTATUS(waitStatus));
  if (WIFSIGNALED(waitStatus)) {
    const char* name = sigdescr_np(WTERMSIG(waitStatus));
    std::string text = name ? name : "signal " + std::to_string(WTERMSIG(waitStatus));
    if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return "signal: " + text;
  }
  return "wait status " + std::to_string(waitStatus);
}

ChildOutcome runChild(const ChildRequest& request, const Deadline& deadline, int stopFd, ChildGuard* guard) {
  ChildOutcome outcome;
  SpawnedChild child = spawnChild(request, guard);
  if (!child.error.empty()) {
    outcome.startError = child.error;
    return outcome;
  }
  outcome.started = true;

  // A descriptor that turns readable when the child exits (the C header of
  // this glibc lacks C linkage, so the system call is made directly).
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, child.pid, 0));
  Clock::time_point cutOff = deadline.at;
  bool groupKilled = false;
  auto killGroup = [&] {
    ::kill(-child.pid, SIGKILL);
    groupKilled = true;
    cutOff = Clock::now() + kKillGrace;
  };
  for (;;) {
    const pid_t reaped = ::waitpid(child.pid, &outcome.waitStatus, WNOHANG);
    if (reaped == child.pid) {
      outcome.exited = true;
      break;
    }
    if (reaped < 0 && errno != EINTR) {
      outcome.waitError = "wait: " + errnoText(errno);  // gone, its status unknown
      break;
    }
    if (Clock::now() >= cutOff) {
      if (groupKilled) break;  // outlived the grace period: stop waiting
      outcome.killed = true;
      killGroup();
      continue;
    }
    // The stop descriptor stays readable, so it is watched until it is seen.
    const int watchedStop = groupKilled ? -1 : stopFd;
    pollfd fds[4];
    nfds_t count = 0;
    for (int fd : {watchedStop, child.out, child.err, pidfd}) {
      if (fd >= 0) fds[count++] = pollfd{fd, POLLIN, 0};
    }
    if (::poll(fds, count, pollTimeout(cutOff, pidfd >= 0)) < 0 && errno != EINTR) {
      outcome.waitError = "poll: " + errnoText(errno);
      break;
    }
    if (watchedStop >= 0 && fds[0].revents != 0) {
      outcome.stopped = true;
      killGroup();
    }
    drain(child.out, outcome.out);
    drain(child.err, outcome.err);
  }
  // Reaped, or killed and given up on: either way no longer the guard's.
  if (guard != nullptr) guard->release(child.pid);
  // Whatever is already buffered belongs to the result; nothing more is awaited.
  drain(child.out, outcome.out);
  drain(child.err, outcome.err);
  for (int fd : {child.out, child.err, pidfd}) {
    if (fd >= 0) ::close(fd);
  }
  return outcome;
}

}  // namespace orvane::engine
