#pragma once

// What `git worktree list --porcelain -z` says of each worktree: its path and
// what its HEAD was when git listed it.

#include <string>
#include <vector>

#include "engine/engine.h"

namespace orvane::engine {

struct ListedWorktree {
  std::string path;       // as git prints it
  std::string head;       // full object name; all zeros for an unborn branch
  std::string branchRef;  // the full ref HEAD names; empty when detached
  bool detached = false;
  bool operator==(const ListedWorktree&) const = default;
};

/// The records of the non-bare worktrees with a path, in git's order.
std::vector<ListedWorktree> parseWorktreeList(const std::string& listing);

/// Runs the listing in `dir`; its error is returned unchanged. A submodule's
/// main worktree, which git lists under the submodule's git directory, is
/// given as the folder that git checks the submodule out in.
Result<std::vector<ListedWorktree>> listWorktrees(const Engine& engine, const std::string& dir);

}  // namespace orvane::engine
