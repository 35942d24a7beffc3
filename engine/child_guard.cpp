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
  // Out of the engine's group now: the engine may start children.
  const char ready = 0;
  if (::write(3, &ready, 1) != 1) ::_exit(0);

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

void ChildGuard::watchOwnGroup() const { tell(::getpid()); }

void ChildGuard::start() {
  if (socket_ >= 0 || failed_) return;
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
  // The helper's word that it has left the engine's group; end of file if it died.
  char ready = 0;
  ssize_t got = 0;
  while ((got = ::read(socket_, &ready, 1)) < 0 && errno == EINTR) {
  }
  if (got != 1) {
    end();
    failed_ = true;
  }
}

void ChildGuard::release(pid_t group) { tell(-group); }

void ChildGuard::tell(pid_t message) const {
  if (socket_ < 0) return;
  // Never blocks and never raises SIGPIPE: should the helper be gone, the
  // child itself still dies with the engine. A child enlisting itself writes
  // before exec, so its message comes before the engine's release of it.
  (void)!::send(socket_, &message, sizeof message, MSG_DONTWAIT | MSG_NOSIGNAL);
}

}  // namespace orvane::engine
