#pragma once

// Removing the registrations of worktrees whose folders are gone, only while
// the state still matches the token the user reviewed.

#include "engine/action_log.h"
#include "engine/engine.h"
#include "engine/report.h"

namespace orvane::engine {

/// Recomputes the prune token, refuses with "missing worktrees changed; review
/// cleanup again" unless it equals "--prune-token", prunes, and records in
/// `log.PrunedWorktrees` the missing paths git no longer lists.
MaybeError pruneWorktrees(const Engine& engine, const Repository& r, ActionLog& log);

}  // namespace orvane::engine
