#pragma once

// Before a rebase replays commits, ignored files must not stand where the
// incoming tree puts a file or a folder: git would overwrite them silently.

#include <string>
#include <vector>

#include "engine/engine.h"

namespace orvane::engine {

/// The first ignored path that equals an incoming path, lies inside one, or is
/// a folder holding one; empty when none does. Linear in the number of paths.
std::string firstIgnoredCollision(const std::vector<std::string>& ignored,
                                  const std::vector<std::string>& incoming);

/// Fails with "ignored file would be overwritten: <path>" when an ignored file
/// of the worktree collides with the tree of `target` or with a file that the
/// commits from `target` to HEAD touch.
MaybeError noIgnoredCollision(const Engine& engine, const std::string& path, const std::string& target);

}  // namespace orvane::engine
