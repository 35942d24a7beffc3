#pragma once

// The state of one run, built by the command line and passed to every step.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/deadline.h"
#include "engine/error.h"
#include "engine/git_runner.h"
#include "engine/safety_settings.h"

namespace orvane::engine {

class PlainRepositoryReader;
struct PlainRepository;
class ReadOnlyGit;

/// The deadline of a whole run.
inline constexpr std::chrono::seconds kRunDeadline{120};

struct Engine {
  Deadline ctx;
  Config config;
  std::set<std::string> production;                // repository identities
  std::map<std::string, SafetySettings> policies;  // keyed by repository identity
  bool approvePublish = false;
  std::string discardToken;
  std::string pruneToken;
  bool autoCleanup = false;  // "--auto"

  GitRunner* runner = nullptr;  // owned by the caller, outlives the run
  /// Answers for repositories that git would answer the same for; null when
  /// every repository is asked through git. Owned by the caller.
  const PlainRepositoryReader* plainRepositories = nullptr;
  /// Set while the work only reads: every git call then goes through it
  /// (read_only_git.h). Owned by the caller.
  ReadOnlyGit* readOnly = nullptr;

  /// git in `dir` under the run's deadline, with the read-only options first
  /// while `readOnly` is set.
  Result<std::string> git(const std::string& dir, const std::vector<std::string>& args) const;

  /// The repository identity: the canonical absolute git common directory.
  Result<std::string> common(const std::string& dir) const;

  /// The non-bare worktree paths of the repository at `dir`, in git's order, as git prints them.
  Result<std::vector<std::string>> worktrees(const std::string& dir) const;

  /// The same two answers asked of git itself, for a caller that has
  /// already tried `readPlain` on `dir`.
  Result<std::string> commonFromGit(const std::string& dir) const;
  Result<std::vector<std::string>> worktreesFromGit(const std::string& dir) const;

  /// The repository whose ".git" entry is in `dir`, read from its files
  /// while the run has a reader and time left; nothing when git must be asked.
  std::optional<PlainRepository> readPlain(const std::string& dir) const;

  /// The same read only as far as identity needs, for a folder of a repository
  /// whose branches are not inspected (PlainRepositoryReader::readIdentity).
  std::optional<PlainRepository> readIdentity(const std::string& dir) const;
  /// The repository `read` gives, kept only where the read-only options of `dir` can be had.
  std::optional<PlainRepository> withReadOnlyOptions(const std::string& dir, Result<PlainRepository> read) const;

  /// Reads the configuration file strictly, checks it and resolves its repositories.
  MaybeError loadConfig(const std::string& path);

  /// Checks every switch value and indexes the overrides by repository identity.
  MaybeError loadPolicies();

  /// The effective settings of the repository that holds `path`.
  Result<SafetySettings> policy(const std::string& path) const;
};

}  // namespace orvane::engine
