#pragma once

// The commits waiting to be pushed with their files, read with one git log.

#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/report.h"

namespace orvane::engine {

/// Reads the output of the one log that `readWaitingCommitsAtOnce` runs: each
/// commit as "/<abbreviated name>" and its subject, then, after a newline, the
/// paths of each parent's diff. Empty when the text is not of that shape.
std::optional<std::vector<Commit>> parseWaitingCommits(const std::string& text);

/// The commits of `ref` that `r.Upstream` lacks, as `readWaitingCommits`
/// gives them, with one git process; `r.Ahead` must hold their number. When
/// the one log cannot give exactly that list, the per-commit form runs.
MaybeError readWaitingCommitsAtOnce(const Engine& engine, Repository& r, const std::string& ref);

}  // namespace orvane::engine
