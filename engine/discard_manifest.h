#pragma once

// What removing a worktree would throw away, and a digest of it that proves
// the user saw exactly this state.

#include <string>
#include <vector>

#include "engine/engine.h"

namespace orvane::engine {

struct DiscardManifest {
  std::vector<std::string> files;  // relative to the worktree, as git status lists them
  std::string token;               // 64 lowercase hexadecimal characters
};

/// Lists every uncommitted, untracked and ignored file of the worktree at
/// `path` and digests the status, the index and each file's mode, size and
/// content (a link's target). A folder or special file in the status fails
/// with "cannot safely preview directory or special file: <path>".
Result<DiscardManifest> discardManifest(const Engine& engine, const std::string& path);

}  // namespace orvane::engine
