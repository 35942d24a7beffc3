/*
 * Runs the engine program for tests, either as a plain child process or on a pseudo-terminal, and
 * gathers what it writes. Both ways give the child default handling of the stop signals, whatever
 * the test program has set for itself. The terminal run also enforces a time limit and reaps the
 * child before it returns.
 */
#include "tests/engine/engine_process.h"

#include <errno.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <iterator>

namespace orvane::engine::testing {

namespace {

// The result borrows the strings' memory, so words must outlive it and stay unchanged. The closing
// null is what execve needs to find the end.
std::vector<char*> pointers(const std::vector<std::string>& words) {
  std::vector<char*> list;
  for (const std::string& word : words) list.push_back(const_cast<char*>(word.c_str()));
  list.push_back(nullptr);
  return list;
}

}  // namespace

SpawnedChild startEngine(const std::vector<std::string>& args, const std::string& dir,
                         const std::vector<std::string>& env) {
  struct sigaction defaults {}, previous[std::size(kStopSignals)];
  defaults.sa_handler = SIG_DFL;
  // An ignored signal stays ignored across exec, so the defaults are set here before the child is
  // made and the saved handling is put back afterwards.
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) sigaction(kStopSignals[i], &defaults, &previous[i]);
  SpawnedChild engine = spawnChild(ChildRequest{ORVANE_ENGINE_PATH, args, dir, env});
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) sigaction(kStopSignals[i], &previous[i], nullptr);
  return engine;
}

std::string readRest(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR);) {
    // An interrupted read also enters the body with got at -1, which would turn into a huge
    // length.
    if (got > 0) text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return text;
}

TerminalRun runInTerminal(const std::vector<std::string>& args, const std::string& dir,
                          const std::vector<std::string>& env, std::chrono::seconds limit) {
  std::vector<std::string> words{ORVANE_ENGINE_PATH};
  words.insert(words.end(), args.begin(), args.end());
  // Both arrays are built before the fork, since allocating memory in the child is not
  // async-signal-safe.
  const std::vector<char*> argv = pointers(words);
  const std::vector<char*> envp = pointers(env);
  struct termios raw {};
  cfmakeraw(&raw);  // the reply as written, without carriage returns
  int terminal = -1;
  const pid_t pid = ::forkpty(&terminal, nullptr, &raw, nullptr);
  if (pid < 0) return {};
  if (pid == 0) {
    // Only async-signal-safe calls until exec.
    for (int signal : kStopSignals) ::signal(signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // If the folder or the program cannot be used, the child ends with 127 and does not return
    // into the test's code.
    if (::chdir(dir.c_str()) == 0) ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }

  TerminalRun run;
  const auto until = std::chrono::steady_clock::now() + limit;
  bool open = true;  // reads fail with EIO once the engine has closed the terminal
  for (;;) {
    int status = 0;
    // Checked before reading: once the end is seen, the loop below drains what is left. The other
    // order could lose output written just before the exit.
    if (::waitpid(pid, &status, WNOHANG) == pid) run.status = status;
    // Once it has ended, what it wrote is read to the end.
    pollfd watched{terminal, POLLIN, 0};
    while (open && ::poll(&watched, 1, run.status ? 0 : 20) > 0) {
      char buffer[4096];
      const ssize_t got = ::read(terminal, buffer, sizeof buffer);
      if (got <= 0) {
        open = got < 0 && errno == EINTR;
        break;
      }
      run.output.append(buffer, static_cast<std::size_t>(got));
    }
    if (run.status) break;
    // On timeout the status stays unset, which sets this apart from a normal end; output read so
    // far is kept.
    if (std::chrono::steady_clock::now() >= until) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    // With the terminal closed, the read loop no longer waits, so this pause keeps the wait for
    // the exit from spinning.
    if (!open) ::poll(nullptr, 0, 20);
  }
  ::close(terminal);
  return run;
}

}  // namespace orvane::engine::testing
