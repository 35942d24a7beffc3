#pragma once

// The scan: every local branch under the watched folders, inspected through git.

#include "engine/engine.h"
#include "engine/report.h"

namespace orvane::engine {

class RepositoryInspector;

/// Walks the watched folders and inspects every repository found. Never fails:
/// problems become the report's errors and warnings or an entry's error text.
Report scan(const Engine& engine);

/// What a verb needs of the entries of the repository it works on.
struct FocusNeeds {
  bool waitingCommits = true;  // without: a branch ahead of its upstream gets its counts, not its commits
  bool mainWorktree = true;    // without: the main worktree's entry holds its path and branch only
};

/// The scan as an action or a cleanup list needs it: the entries of the
/// repositories that hold the canonical `path` only, and every error and
/// warning of the full scan.
Report scanFor(const Engine& engine, const std::string& path, FocusNeeds needs = {});

/// The same, with each repository's branches inspected by `inspector`.
Report scan(const Engine& engine, RepositoryInspector& inspector);

}  // namespace orvane::engine
