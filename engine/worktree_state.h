#pragma once

// Checks that a worktree is quiet enough to act on: no git operation half
// done, and no index flag that hides changes from status.

#include <string>

#include "engine/engine.h"

namespace orvane::engine {

/// Fails with "finish the existing git operation first" while a rebase, merge,
/// cherry-pick, revert or sequencer run is in progress in the worktree.
MaybeError idle(const Engine& engine, const std::string& path);

/// True while a rebase of either kind is in progress in the worktree.
bool rebasing(const Engine& engine, const std::string& path);

/// Fails when an index entry is marked skip-worktree or assume-unchanged:
/// "index flags can hide uncommitted changes; resolve in git first: <path>".
MaybeError visibleIndex(const Engine& engine, const std::string& path);

/// The seconds a failed rebase's abort may take, even after the run's deadline.
inline constexpr std::chrono::seconds kRebaseRecoveryDeadline{30};

/// After `git rebase` failed: aborts the rebase if one is in progress, under a
/// deadline of its own. The error to report is the rebase's, or
/// "<rebase error>\nrebase --abort: <abort error>" when the abort failed too.
Error recoverRebase(const Engine& engine, const std::string& path, const Error& rebaseError);

}  // namespace orvane::engine
