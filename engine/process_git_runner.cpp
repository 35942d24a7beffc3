/*
 * Runs the installed git as a child process and turns how it ended into its output or an error.
 * The constructor filters the environment once, and run uses that list both to find git through
 * PATH and as the child's environment. Before a child starts, run checks the deadline, the stop
 * pipe and the lookup, in that order. runGit relies on this, since it takes git's path without
 * checking that one was found.
 */
#include "engine/process_git_runner.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "engine/child_process.h"
#include "engine/environment.h"
#include "engine/stop_signal.h"

namespace orvane::engine {
namespace {

// The names of the inherited variables that would point git elsewhere than
// the folder it is given.
const std::vector<std::string> kGitLocationVariables{
    "GIT_DIR",        "GIT_NAMESPACE",        "GIT_WORK_TREE",
    "GIT_COMMON_DIR", "GIT_INDEX_FILE",       "GIT_OBJECT_DIRECTORY",
    "GIT_ALTERNATE_OBJECT_DIRECTORIES",
};

bool isLocationVariable(const std::string& name) {
  return std::find(kGitLocationVariables.begin(), kGitLocationVariables.end(), name) !=
         kGitLocationVariables.end();
}

// Asks for a regular file because folders can carry execute permission too.
bool executableFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::eaccess(path.c_str(), X_OK) == 0;
}

// Polls without waiting and reads nothing, so the pipe stays readable for the next call.
bool readable(int fd) {
  if (fd < 0) return false;
  pollfd watched{fd, POLLIN, 0};
  return ::poll(&watched, 1, 0) > 0;
}

std::string trimmed(const std::string& text) {
  const char* space = " \t\n\r\f\v";
  const std::size_t first = text.find_first_not_of(space);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

}  // namespace

std::vector<std::string> gitEnvironment(const std::vector<std::string>& inherited) {
  std::vector<std::string> all;
  for (const std::string& entry : inherited) {
    if (!isLocationVariable(environmentName(entry))) all.push_back(entry);
  }
  all.push_back("GIT_TERMINAL_PROMPT=0");
  all.push_back("GIT_OPTIONAL_LOCKS=0");

  // Keep each name once, where it last occurs.
  std::vector<std::string> kept;
  std::set<std::string> seen;
  // Walking backwards meets the last occurrence of a name first: A=1, B=2, A=3 keeps A=3 and B=2,
  // reversed below to B=2, A=3. The two settings added last therefore win over inherited ones.
  for (auto entry = all.rbegin(); entry != all.rend(); ++entry) {
    if (seen.insert(environmentName(*entry)).second) kept.push_back(*entry);
  }
  std::reverse(kept.begin(), kept.end());
  return kept;
}

Result<std::string> findGit(const std::string& pathValue) {
  std::size_t at = 0;
  // At the last entry end is the size, so at passes it and the loop stops: for "/bin:/usr/bin", of
  // size 13, at goes 0, 5, 14.
  while (at <= pathValue.size()) {
    std::size_t end = pathValue.find(':', at);
    if (end == std::string::npos) end = pathValue.size();
    const std::string folder = pathValue.substr(at, end - at);
    at = end + 1;
    if (folder.empty() || folder[0] != '/') continue;
    const std::string candidate = folder + (folder.back() == '/' ? "git" : "/git");
    if (executableFile(candidate)) return candidate;
  }
  return Error{"exec: \"git\": executable file not found in $PATH"};
}

ChildOutcome ProcessGitRunner::runGit(const std::vector<std::string>& args, const std::string& dir,
                                      const Deadline& deadline) {
  const ChildRequest request{git_->value(), args, dir, environment_};
  if (stopFd_ < 0) return runChild(request, deadline, -1, &guard_);
  // Ends the engine, once git is gone, when a stop signal came meanwhile
  // (unless an action unwinds instead).
  const HeldStop held;
  return runChild(request, deadline, deadline.stoppable ? stopFd_ : -1, &guard_);
}

ProcessGitRunner::ProcessGitRunner(std::vector<std::string> environment, int stopFd)
    : environment_(gitEnvironment(environment)), stopFd_(stopFd) {}

Result<std::string> ProcessGitRunner::run(const Deadline& deadline, const std::string& dir,
                                          const std::vector<std::string>& args) {
  const Error timedOut{std::string("git timed out: ") + kDeadlineExceeded,
                       ErrorKind::DeadlineExceeded};
  const Error interrupted{kInterrupted};
  if (deadline.expired()) return timedOut;
  if (deadline.stoppable && readable(stopFd_)) return interrupted;  // no git starts after a stop
  // A failed lookup is kept as well, so later runs give the same error without searching again.
  if (!git_) git_ = findGit(environmentValue(environment_, "PATH"));
  if (!git_->ok()) return wrapError("git", git_->error());

  ChildOutcome outcome = runGit(args, dir, deadline);
  if (outcome.stopped) return interrupted;
  // Tested before the deadline, so the output of a git that succeeded is kept even if time ran out
  // meanwhile.
  if (outcome.succeeded()) {
    if (!outcome.out.empty() && outcome.out.back() == '\n') outcome.out.pop_back();
    return std::move(outcome.out);
  }
  // Comes before the output is looked at, so partial output is not reported as the cause of a
  // timeout.
  if (deadline.expired()) return timedOut;
  const std::string text = trimmed(outcome.out + outcome.err);
  if (!text.empty()) return Error{text};
  return Error{"git: " + outcome.processError()};
}

}  // namespace orvane::engine
