#pragma once

// Reading one branch's state through git: its head, upstream, counts and the
// commits waiting to be pushed.

#include <cstdint>
#include <string>

#include "engine/engine.h"
#include "engine/report.h"

namespace orvane::engine {

/// Whether an inspection lists the commits waiting to be pushed; a check that
/// only compares names and heads has no use for them.
enum class CommitList { Read, Skip };

/// Fills the branch fields of `r` for the worktree at `r.Path`: branch or
/// detached, head, dirty, then the branch's upstream, counts and commits. On a
/// failure the fields read so far stay filled.
MaybeError inspect(const Engine& engine, Repository& r, CommitList commits = CommitList::Read);

/// Fills head, upstream, counts and commits of `r` for the branch `r.Branch`,
/// measured at `ref` ("HEAD", or "refs/heads/<branch>" for one checked out nowhere).
MaybeError inspectBranch(const Engine& engine, Repository& r, const std::string& ref,
                         CommitList commits = CommitList::Read);

/// The commits of `ref` that `r.Upstream` lacks, newest first, each with its
/// files, appended to `r.Commits`: one log, then one diff-tree per commit.
MaybeError readWaitingCommits(const Engine& engine, Repository& r, const std::string& ref);

struct AheadBehind {
  std::int64_t ahead = 0;   // commits only in ref
  std::int64_t behind = 0;  // commits only in other
};

/// Commits of `ref` missing from `other` and of `other` missing from `ref`.
Result<AheadBehind> counts(const Engine& engine, const std::string& path,
                           const std::string& ref, const std::string& other);

}  // namespace orvane::engine
