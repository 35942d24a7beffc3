#pragma once

// Every git command of the engine goes through one GitRunner. The real one
// starts the user's git as a child process; tests may count or replace calls.

#include <string>
#include <vector>

#include "engine/deadline.h"
#include "engine/error.h"

namespace orvane::engine {

class GitRunner {
 public:
  virtual ~GitRunner() = default;

  /// Runs `git args...` in `dir` until `deadline`. On exit status 0: standard
  /// output less one trailing newline. Otherwise: "git timed out: context
  /// deadline exceeded" when the deadline has passed; else standard output and
  /// standard error joined and trimmed, when not empty; else "git: <process error>".
  virtual Result<std::string> run(const Deadline& deadline, const std::string& dir,
                                  const std::vector<std::string>& args) = 0;
};

}  // namespace orvane::engine
