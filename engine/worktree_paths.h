#pragma once

// Which of a repository's listed worktrees are still on disk.

#include <string>
#include <vector>

namespace orvane::engine {

/// True only when looking the path up (final link not followed) fails because
/// it does not exist; any other failure counts as present.
bool worktreeMissing(const std::string& path);

/// The repository's path as reported: its first listed worktree that is still
/// on disk (a bare repository lists its linked worktrees only, and any of them
/// may be gone); `foundPath`, where git certainly works, when none is.
std::string repositoryPath(const std::vector<std::string>& worktrees,
                           const std::string& foundPath);

}  // namespace orvane::engine
