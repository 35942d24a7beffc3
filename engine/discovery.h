#pragma once

// The depth-first walk of the watched folders for repositories, and the
// "discover" verb that streams what it finds as JSON lines.

#include <functional>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/output.h"
#include "shared/folder_walk_rules.h"

namespace orvane::engine {

/// A watched folder and this many levels below it are searched.
inline constexpr int discoveryDepth = walk::kDepth;

struct DiscoveredRepository {
  std::string Path;      // the folder holding the ".git" entry
  std::string RepoPath;  // the repository's first present worktree
  std::string Name;      // last element of RepoPath
};

using FoundCallback = std::function<void(const std::string& path)>;
using FailedCallback = std::function<void(const std::string& path, const Error& error)>;

/// Calls `found` for every folder with a readable ".git" entry, in walk order,
/// and `failed` for every path that could not be read; unresolvable watched
/// folders are reported last. Stops when the run's deadline passes.
void walkRepositories(const Engine& engine, const FoundCallback& found,
                      const FailedCallback& failed);

/// True for names never descended into: hidden folders and dependency or build output.
bool skipDiscoveryDirectory(std::string_view name);

/// No error when the repository marker in `path` (".git/HEAD", or the ".git"
/// pointer file) can be opened for reading.
MaybeError checkRepositoryMarkerAccess(const std::string& path);

/// Writes one line per repository and per problem, then the done line.
MaybeError discover(const Engine& engine, Output& out);

}  // namespace orvane::engine
