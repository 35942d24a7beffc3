#pragma once

// Finished work: local branches merged into the remote's default branch and
// pushed to their upstream, listed by "cleanup-list" and removed one at a time
// by the "cleanup" action.

#include <string>
#include <vector>

#include "engine/action_log.h"
#include "engine/engine.h"
#include "engine/report.h"

namespace orvane::engine {

class JsonWriter;

struct CleanupCandidate {
  std::string Path;
  std::string Branch;
  std::string Name;
  std::vector<std::string> Files;  // what removal would discard; never null
  std::string Token;               // discard token; empty for a branch checked out nowhere
  bool Dirty = false;              // Files is not empty
};

void writeJson(JsonWriter& json, const CleanupCandidate& candidate);
void writeJson(JsonWriter& json, const std::vector<CleanupCandidate>& candidates);

/// The remote's default branch as a full ref, asked of the remote itself.
Result<std::string> defaultBranch(const Engine& engine, const std::string& path, const std::string& remote);

/// The remote's default branch as the local tracking refs know it: its
/// branch ref and commit, from refs/remotes/<remote>/HEAD, without the network.
struct DefaultTarget {
  std::string ref;
  std::string commit;
};
Result<DefaultTarget> trackedDefaultFromGit(const Engine& engine, const std::string& path, const std::string& remote);

/// Fails unless `r` may be cleaned up: not the main worktree, not the default
/// branch, and its head merged into the default branch and on its upstream.
/// With `refresh` both are fetched from the remote; otherwise the local
/// tracking refs are read and nothing touches the network.
MaybeError cleanupEligible(const Engine& engine, const Repository& r, bool refresh);

/// git's short status with ignored files; empty when the worktree has no
/// staged, unstaged, untracked or ignored file.
Result<std::string> cleanupStatus(const Engine& engine, const std::string& path);

/// The cleanup candidates of the repository scanned at `path`.
Result<std::vector<CleanupCandidate>> cleanupList(const Engine& engine, const std::string& path);

/// Removes the linked worktree of `r` (when it has one) and deletes the branch
/// with git's safe delete. Called under the repository's lock.
MaybeError cleanup(const Engine& engine, Repository& r, const SafetySettings& settings,
                   const std::string& confirm, ActionLog& log);

}  // namespace orvane::engine
