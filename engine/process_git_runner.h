#pragma once

// The GitRunner that starts the user's installed git.

#include <optional>
#include <string>
#include <vector>

#include "engine/child_guard.h"
#include "engine/git_runner.h"

namespace orvane::engine {

struct ChildOutcome;

/// The environment git runs with: `inherited` without the git location
/// variables, with GIT_TERMINAL_PROMPT=0 and GIT_OPTIONAL_LOCKS=0 added, and
/// each name kept once, at its last occurrence, with its last value.
std::vector<std::string> gitEnvironment(const std::vector<std::string>& inherited);

/// The first executable file named "git" in an absolute entry of `pathValue`;
/// relative and empty entries are skipped, so git is never taken from the
/// folder a command runs in.
Result<std::string> findGit(const std::string& pathValue);

class ProcessGitRunner : public GitRunner {
 public:
  /// `environment` is the engine's own, as "NAME=value" entries in order.
  /// `stopFd` is the pipe of installStopHandler (stop_signal.h): a stop signal
  /// that arrives while git runs kills git's group before it ends the engine.
  /// Where the engine unwinds on a stop instead, the killed git and every git
  /// asked for after it fail with "interrupted", unless their deadline is
  /// not stoppable.
  explicit ProcessGitRunner(std::vector<std::string> environment, int stopFd = -1);

  Result<std::string> run(const Deadline& deadline, const std::string& dir,
                          const std::vector<std::string>& args) override;

 private:
  ChildOutcome runGit(const std::vector<std::string>& args, const std::string& dir,
                      const Deadline& deadline);

  std::vector<std::string> environment_;
  int stopFd_;
  ChildGuard guard_;  // kills git's group should the engine be killed
  std::optional<Result<std::string>> git_;  // looked up at the first run only
};

}  // namespace orvane::engine
