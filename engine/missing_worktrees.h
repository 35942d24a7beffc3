#pragma once

// Linked worktrees whose folders are gone while git still holds their
// registrations, and the prune token over that state.

#include <string>
#include <vector>

#include "engine/engine.h"

namespace orvane::engine {

struct MissingWorktreePreview {
  std::vector<std::string> missing;  // worktree paths as git lists them, in byte order
  std::string token;                 // empty when nothing is missing or nothing may be pruned
  MaybeError error;                  // why the preview stopped; `missing` holds what was found
};

/// The missing worktrees of the repository at `path` and their prune token.
/// `paths` is the repository's worktree list when the caller has read it
/// already; null reads it with `worktrees`. `id`, when given, is the
/// repository's identity as the caller read it, so it is not asked again.
MissingWorktreePreview missingWorktreePreview(const Engine& engine, const std::string& path,
                                              const std::vector<std::string>* paths,
                                              const std::string* id = nullptr);

/// Lower-case hexadecimal SHA-256 of {"Missing":[...],"Eligible":[...]} as the
/// engine writes JSON. `eligible` holds registration folder, worktree folder pairs.
std::string pruneToken(const std::vector<std::string>& missing,
                       const std::vector<std::string>& eligible);

}  // namespace orvane::engine
