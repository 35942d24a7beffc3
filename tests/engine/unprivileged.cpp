/*
 * Calls the work directly for an ordinary user; for root, forks a child that gives up its
 * privileges and pipes the text back, which counts only if the child exits with 0.
 */
#include "tests/engine/unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvane::engine::testing {

std::optional<std::string> runUnprivileged(const std::function<std::string()>& work) {
  if (::geteuid() != 0) return work();
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    ::close(pipeEnds[0]);
    // The groups and gid go first, because after setuid the process may no longer change them.
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    const std::string text = work();
    for (size_t at = 0; at < text.size();) {
      const ssize_t wrote = ::write(pipeEnds[1], text.data() + at, text.size() - at);
      if (wrote <= 0) ::_exit(3);
      at += static_cast<size_t>(wrote);
    }
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  std::string text;
  char buffer[4096];
  // Reading to the end comes before waitpid: a child with more text than the pipe holds would
  // otherwise block in write while the parent waited for it.
  for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

}  // namespace orvane::engine::testing
