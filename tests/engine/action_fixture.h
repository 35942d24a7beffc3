#pragma once

// A workspace for action tests: a bare remote with "main", a clone of it under
// the one watched folder, a second clone outside it that pushes as another
// user would, and a configuration file whose folder receives the action log.

#include <functional>
#include <string>
#include <vector>

#include "engine/action.h"
#include "tests/engine/git_fixture.h"

namespace orvane::engine::testing {

class ActionFixture : public GitFixture {
 protected:
  ActionFixture();

  /// Writes the configuration: the watched folder plus `extraMembers` (JSON
  /// members without braces, e.g. "\"safety_defaults\":{\"pull_rebase\":true}").
  void configure(const std::string& extraMembers = "");

  /// Runs one action in process, as the command line would, with `options`
  /// applied to the engine first; checks that no lock file is left behind.
  ActionOutcome act(const std::string& verb, const std::string& path, const std::string& branch,
                    const std::string& confirm = "", const std::function<void(Engine&)>& options = {});

  /// The lines of the action log, without their newlines.
  std::vector<std::string> logLines() const;

  /// The error text of a failed outcome, or "ok" for a success.
  static std::string resultOf(const ActionOutcome& outcome);

  /// A commit on "main" pushed by the other clone.
  std::string pushFromOther(const std::string& file, const std::string& content);

  std::string remote;      // the bare repository
  std::string watched;     // the watched folder
  std::string work;        // the clone under it, on "main" tracking origin/main
  std::string other;       // a clone outside the watched folder
  std::string configPath;  // config.json, with actions.jsonl beside it
};

}  // namespace orvane::engine::testing
