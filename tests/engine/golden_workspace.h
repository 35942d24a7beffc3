#pragma once

// A workspace that holds every kind of scan entry, built with fixed commit
// dates so that its object names are the same on every run, and a way to ask
// the engine about it while counting the git processes it starts.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/engine/git_call_counter.h"
#include "tests/engine/git_fixture.h"

namespace orvane::engine::testing {

class GoldenWorkspace : public GitFixture {
 protected:
  GoldenWorkspace();

  /// A clone at w/<name> of the bare remotes/<name>.git, with one pushed
  /// commit on "main" and the remote's HEAD known locally.
  std::string publishedRepository(const std::string& name);
  /// Commits `file` with the next fixed date; returns the commit's hash.
  std::string commit(const std::string& repo, const std::string& file, const std::string& content,
                     const std::string& message);
  /// The same as the fixture's, with the commit dates going on from where
  /// the build left them.
  bool buildOnce(const std::string& name, const std::function<void()>& build);
  /// Every entry kind under w/, and config.json watching it.
  void buildWorkspace();

  /// The engine's reply to the command line `args`, exactly as printed;
  /// `readFiles` false asks git about every repository.
  std::string reply(const std::vector<std::string>& args, bool readFiles = true);
  /// The same with the engine and its git run under `environment`.
  std::string reply(const std::vector<std::string>& args, bool readFiles,
                    const std::vector<std::string>& environment) const;
  /// The runner of every git this test starts under `environment`, the
  /// engine's included: one for all of them, as a runner forks a helper of
  /// its own (a copy of this whole program) the first time it starts git.
  ProcessGitRunner& runnerFor(const std::vector<std::string>& environment) const;

  GitCallCounter counter;

 private:
  void nextDate();
  int commits_ = 0;
  mutable std::map<std::vector<std::string>, std::unique_ptr<ProcessGitRunner>> runners_;
};

}  // namespace orvane::engine::testing
