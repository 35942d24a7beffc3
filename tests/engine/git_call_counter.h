#pragma once

// Counts the git processes a piece of engine work starts: a "git" script first
// on PATH appends one line per process (its arguments) to a file and runs the
// real git.

#include <string>
#include <vector>

namespace orvane::engine::testing {

struct GitCall {
  std::string dir;      // the folder git ran in
  std::string args;     // its arguments after any leading "-c" options, joined by spaces
  std::string options;  // those "-c" options, joined by spaces
};

class GitCallCounter {
 public:
  /// Writes the script into `folder` (created); `environment` is the one the
  /// engine would otherwise get, and must hold the PATH that finds real git.
  GitCallCounter(const std::string& folder, std::vector<std::string> environment);

  /// `environment` with the script's folder first on PATH.
  const std::vector<std::string>& environment() const { return environment_; }

  /// Every git process started since the last reset, in order.
  std::vector<GitCall> calls() const;
  std::size_t count() const { return calls().size(); }
  void reset();

 private:
  std::string log_;
  std::vector<std::string> environment_;
};

}  // namespace orvane::engine::testing
