#include "engine/child_guard.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace orvane::engine {

namespace {

// More groups than the engine ever runs at once (it runs one).
constexpr int kMaxWatched = 64;

// In the helper, after fork, with every signal blocked: only
// async-signal-safe calls, as the engine may have had other threads.
[[noreturn]] void guard(int commands) {
  ::setsid();  // away from the engine's group and terminal
  const int kept = ::fcntl(commands, F_DUPFD, 10);  // out of the way of what follows
  const int null = ::open("/dev/null", O_RDWR);
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) ::dup2(null, fd);
  ::dup2(kept, 3);
  ::close_range(4, ~0U, 0);  // the engine's output among them

  pid_t watched[kMaxWatched];
  int count = 0;
  for (;;) {
    pid_t message = 0;
    const ssize_t got = ::read(3, &message, sizeof message);
    if (got < 0 && errno == EINTR) continue;
    if (got != static_cast<ssize_t>(sizeof message)) break;  // the engine is gone
    if (message > 0 && count < kMaxWatched) {
      watched[count++] = message;
    } else if (message < 0) {
      for (int i = 0; i < count; ++i) {
        if (watched[i] == -message) watched[i] = watched[--count];
      }
    }
  }
  for (int i = 0; i < count; ++i) ::kill(-watched[i], SIGKILL);
  ::_exit(0);
}

}  // namespace

ChildGuard::~ChildGuard() { end(); }

ChildGuard::ChildGuard(ChildGuard&& other) noexcept
    : socket_(std::exchange(other.socket_, -1)), helper_(std::exchange(other.helper_, -1)),
      failed_(other.failed_) {}

ChildGuard& ChildGuard::operator=(ChildGuard&& other) noexcept {
  if (this != &other) {
    end();
    socket_ = std::exchange(other.socket_, -1);
    helper_ = std::exchange(other.helper_, -1);
    failed_ = other.failed_;
  }
  return *this;
}

void ChildGuard::end() {
  if (socket_ < 0) return;
  ::close(std::exchange(socket_, -1));
  // It ends at once, unless a forked copy of the engine still holds the socket.
  while (::waitpid(helper_, nullptr, 0) < 0 && errno == EINTR) {
  }
  helper_ = -1;
}

void ChildGuard::watch(pid_t group) {
  start();
  tell(group);
}

void ChildGuard::start() {
  if (socket_ < 0 && !failed_) {
    int ends[2];
    failed_ = ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0;
    if (failed_) return;
    sigset_t all, previous;
    sigfillset(&all);
    ::sigprocmask(SIG_SETMASK, &all, &previous);
    helper_ = ::fork();
    if (helper_ == 0) guard(ends[1]);
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
    ::close(ends[1]);
    failed_ = helper_ < 0;
    if (failed_) {
      ::close(ends[0]);
      return;
    }
    socket_ = ends[0];
  }
}

void ChildGuard::release(pid_t group) { tell(-group); }

void ChildGuard::tell(pid_t message) {
  if (socket_ < 0) return;
  // Never blocks and never raises SIGPIPE: should the helper be gone, the
  // child itself still dies with the engine.
  (void)!::send(socket_, &message, sizeof message, MSG_DONTWAIT | MSG_NOSIGNAL);
}

}  // namespace orvane::engine
