/*
 * Prunes worktree registrations only while a fresh preview still yields the engine's token, then
 * lists the worktrees again to log what really went.
 */
#include "engine/prune_worktrees.h"

#include <algorithm>

#include "engine/missing_worktrees.h"

namespace orvane::engine {

MaybeError pruneWorktrees(const Engine& engine, const Repository& r, ActionLog& log) {
  const MissingWorktreePreview preview = missingWorktreePreview(engine, r.Path, nullptr);
  if (preview.error) return preview.error;
  // An empty token never matches: nothing eligible means nothing to prune.
  if (preview.token.empty() || preview.token != engine.pruneToken) {
    return Error{"missing worktrees changed; review cleanup again"};
  }
  if (auto pruned = engine.git(r.Path, {"worktree", "prune", "--expire", "now"}); !pruned) return pruned.error();
  auto remaining = engine.worktrees(r.Path);
  if (!remaining) return remaining.error();
  // A successful prune does not say which registrations it removed, so a previewed path that is
  // still listed stays out of the log.
  for (const std::string& path : preview.missing) {
    if (std::find(remaining->begin(), remaining->end(), path) == remaining->end()) {
      log.PrunedWorktrees.push_back(path);
    }
  }
  return std::nullopt;
}

}  // namespace orvane::engine
