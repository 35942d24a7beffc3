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

/// Runs the listing in `dir`; its error is returned unchanged. A main
/// worktree that git lists under its git directory (a submodule's, or one
/// whose ".git" is a file or link naming a git folder elsewhere) is given as
/// its work tree: the folder git checks a submodule out in, or `dir` when
/// `dir`'s ".git" names that git directory itself.
Result<std::vector<ListedWorktree>> listWorktrees(const Engine& engine, const std::string& dir);

/// Whether the main worktree is still listed as its git directory: asked
/// from a linked worktree of a separate git folder, whose work tree only the
/// folder whose ".git" names it tells.
bool mainListedAsGitDirectory(const std::vector<ListedWorktree>& listed);

}  // namespace orvane::engine
