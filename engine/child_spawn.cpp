#include "engine/child_spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>

#include "engine/system_error.h"

namespace orvane::engine {

namespace {

std::vector<char*> pointers(const std::vector<std::string>& words) {
  std::vector<char*> list;
  list.reserve(words.size() + 1);
  for (const std::string& word : words) list.push_back(const_cast<char*>(word.c_str()));
  list.push_back(nullptr);
  return list;
}

// Go's wording, which the messages of this engine follow.
std::string startFailure(const ChildRequest& request, int errnum) {
  if (!request.dir.empty() && ::access(request.dir.c_str(), X_OK) != 0) {
    return systemError("chdir", request.dir, errno).message;
  }
  return systemError("fork/exec", request.program, errnum).message;
}

struct Pipe {
  int read = -1;
  int write = -1;
  bool open() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    read = ends[0], write = ends[1];
    return ::fcntl(read, F_SETFL, O_NONBLOCK) == 0;
  }
  void closeAll() {
    if (read >= 0) ::close(read);
    if (write >= 0) ::close(write);
    read = write = -1;
  }
};

}  // namespace

SpawnedChild spawnChild(const ChildRequest& request) {
  SpawnedChild child;
  Pipe out, err;
  if (!out.open() || !err.open()) {
    child.error = "pipe: " + errnoText(errno);
    out.closeAll(), err.closeAll();
    return child;
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out.write, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err.write, STDERR_FILENO);
  if (!request.dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, request.dir.c_str());

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);  // ignored by the engine, not by git
  sigaddset(&defaults, SIGCHLD);  // git waits for its own children
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<std::string> argv{request.program};
  argv.insert(argv.end(), request.args.begin(), request.args.end());
  std::vector<char*> args = pointers(argv);
  std::vector<char*> environment = pointers(request.environment);
  const int failed = ::posix_spawn(&child.pid, request.program.c_str(), &actions, &attributes,
                                   args.data(), environment.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(out.write);
  ::close(err.write);
  if (failed != 0) {
    child.error = startFailure(request, failed);
    ::close(out.read);
    ::close(err.read);
    child.pid = -1;
    return child;
  }
  child.out = out.read;
  child.err = err.read;
  return child;
}

}  // namespace orvane::engine
