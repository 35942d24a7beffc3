#include "engine/child_spawn.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "engine/child_guard.h"
#include "engine/system_error.h"
#include "shared/configuration_refusals.h"

namespace orvane::engine {

namespace {

// The child is made with clone(CLONE_VM | CLONE_VFORK): it runs on a stack of
// its own in the engine's memory while the engine waits, until it has called
// exec or _exit. Unlike posix_spawn this lets it ask the kernel for a signal
// when the engine goes (PR_SET_PDEATHSIG), at the cost of a fork of nothing.
// Between clone and exec only async-signal-safe calls are made, and nothing
// of the engine's memory is written but the report below.
constexpr std::size_t kChildStack = 64 * 1024;

enum class StartStep { None, Start, Chdir, Exec };

struct Launch {
  const char* program;
  char* const* argv;
  char* const* envp;
  const char* dir;  // null: the engine's own
  int null;         // the null device, for standard input
  int out;          // write ends of the output pipes
  int err;
  pid_t engine;
  const ChildGuard* guard;  // null: none
  // Written by the child when it cannot exec; read once it is gone.
  StartStep failedStep = StartStep::None;
  int failedErrno = 0;
};

std::vector<char*> pointers(const std::vector<std::string>& words) {
  std::vector<char*> list;
  list.reserve(words.size() + 1);
  for (const std::string& word : words) list.push_back(const_cast<char*>(word.c_str()));
  list.push_back(nullptr);
  return list;
}

// Go's wording, which the messages of this engine follow.
std::string startFailure(const ChildRequest& request, StartStep step, int errnum) {
  if (step == StartStep::Chdir) {
    return systemError(std::string(refusals::kEnterFolder), request.dir, errnum).message;
  }
  return systemError("fork/exec", request.program, errnum).message;
}

// A descriptor that dup2 can copy onto 0, 1 or 2 without meeting itself (the
// engine may have been started with one of them closed).
bool aboveStandard(int& fd) {
  if (fd > STDERR_FILENO) return true;
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  ::close(fd);
  fd = moved;
  return moved >= 0;
}

struct Pipe {
  int read = -1;
  int write = -1;
  bool open() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    read = ends[0], write = ends[1];
    return aboveStandard(write) && ::fcntl(read, F_SETFL, O_NONBLOCK) == 0;
  }
  void closeAll() {
    for (int* fd : {&read, &write}) {
      if (*fd >= 0) ::close(*fd);
      *fd = -1;
    }
  }
};

// Caught signals get their default action back before any is unblocked, as a
// handler of the engine must not run in the child; so do SIGPIPE and SIGCHLD
// even when ignored: the engine ignores SIGPIPE for itself, and git waits for
// its own children. Other ignored signals stay ignored, as exec keeps them.
void restoreDefaultHandlers() {
  for (int signal = 1; signal < NSIG; ++signal) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) != 0) continue;  // not a signal one may change
    const bool caught = (current.sa_flags & SA_SIGINFO) != 0 ||
                        (current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN);
    if (caught || signal == SIGPIPE || signal == SIGCHLD) {
      struct sigaction defaults {};
      defaults.sa_handler = SIG_DFL;
      ::sigaction(signal, &defaults, nullptr);
    }
  }
}

int startChild(void* argument) {
  Launch& launch = *static_cast<Launch*>(argument);
  auto fail = [&](StartStep step) {
    launch.failedErrno = errno;
    launch.failedStep = step;
    ::_exit(127);
  };
  restoreDefaultHandlers();
  // A session of its own, so no terminal; it also leads a process group that
  // can be killed whole.
  if (::setsid() < 0) fail(StartStep::Start);
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) fail(StartStep::Start);
  // The engine may have been killed before the kernel was told to watch it.
  if (::getppid() != launch.engine) ::_exit(127);
  // The guard learns the group here, before anything of the child's own can
  // run: the engine runs again only after exec, which may be too late.
  if (launch.guard != nullptr) launch.guard->watchOwnGroup();
  if (::dup2(launch.null, STDIN_FILENO) < 0 || ::dup2(launch.out, STDOUT_FILENO) < 0 ||
      ::dup2(launch.err, STDERR_FILENO) < 0) {
    fail(StartStep::Start);
  }
  if (launch.dir != nullptr && ::chdir(launch.dir) != 0) fail(StartStep::Chdir);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::execve(launch.program, launch.argv, launch.envp);
  fail(StartStep::Exec);
  return 127;
}

}  // namespace

SpawnedChild spawnChild(const ChildRequest& request, ChildGuard* guard) {
  // Its slow fork comes first, while there is no child to wait for it.
  if (guard != nullptr) guard->start();
  SpawnedChild child;
  Pipe out, err;
  int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  auto closeAll = [&] {
    out.closeAll(), err.closeAll();
    if (null >= 0) ::close(null);
    null = -1;
  };
  if (null < 0 || !aboveStandard(null)) {
    child.error = "open /dev/null: " + errnoText(errno);
    closeAll();
    return child;
  }
  if (!out.open() || !err.open()) {
    child.error = "pipe: " + errnoText(errno);
    closeAll();
    return child;
  }

  std::vector<std::string> argvWords{request.program};
  argvWords.insert(argvWords.end(), request.args.begin(), request.args.end());
  const std::vector<char*> argv = pointers(argvWords);
  const std::vector<char*> envp = pointers(request.environment);
  Launch launch{request.program.c_str(),
                argv.data(),
                envp.data(),
                request.dir.empty() ? nullptr : request.dir.c_str(),
                null,
                out.write,
                err.write,
                ::getpid(),
                guard};
  const std::unique_ptr<char[]> stack(new char[kChildStack]);

  // Signals stay blocked until the child has reset the engine's handlers.
  sigset_t all, previous;
  sigfillset(&all);
  ::sigprocmask(SIG_SETMASK, &all, &previous);
  const pid_t pid = ::clone(startChild, stack.get() + kChildStack, CLONE_VM | CLONE_VFORK | SIGCHLD, &launch);
  const int cloneError = errno;
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);

  ::close(null), ::close(out.write), ::close(err.write);
  null = out.write = err.write = -1;
  if (pid < 0 || launch.failedStep != StartStep::None) {
    if (pid < 0) {
      child.error = startFailure(request, StartStep::Start, cloneError);
    } else {
      child.error = startFailure(request, launch.failedStep, launch.failedErrno);
      while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
      if (guard != nullptr) guard->release(pid);
    }
    closeAll();
    return child;
  }
  child.pid = pid;
  child.out = out.read;
  child.err = err.read;
  return child;
}

}  // namespace orvane::engine
