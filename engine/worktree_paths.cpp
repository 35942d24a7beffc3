/*
 * Chooses a repository's path by looking up its listed worktrees on disk in list order, stopping
 * at the first not missing.
 */
#include "engine/worktree_paths.h"

#include "engine/folder_entries.h"

namespace orvane::engine {

bool worktreeMissing(const std::string& path) {
  MaybeError lookup = lookUp(path);
  return lookup && lookup->kind == ErrorKind::NotExist;
}

std::string repositoryPath(const std::vector<std::string>& worktrees,
                           const std::string& foundPath) {
  for (const std::string& worktree : worktrees) {
    if (!worktreeMissing(worktree)) return worktree;
  }
  // Also reached when the list is empty.
  return foundPath;
}

}  // namespace orvane::engine
