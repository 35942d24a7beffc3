#pragma once

// A repository's identity and worktree list read from git's own files, for a
// repository plain enough that git would certainly answer the same: owned by
// us, an ordinary ".git" folder (or a linked worktree's "gitdir:" file), a
// valid HEAD, the objects and refs folders, a config file that git reads no
// differently, and well-formed, plainly named refs among files git reads
// without waiting, every read succeeding, symbolic branches and local
// upstreams included (local_upstreams.h). For anything else the answer is
// "not plain", and the caller asks git. Remotes kept in the older files
// under "remotes" or "branches" are not plain either.

#include <optional>
#include <string>
#include <vector>

#include "engine/error.h"
#include "engine/local_upstreams.h"
#include "engine/worktree_list.h"

namespace orvane::engine {

struct PlainRepository {
  std::string identity;                // the canonical git common directory
  std::vector<std::string> worktrees;  // as `git worktree list` prints them, in its order
  /// The same worktrees with their HEADs as git lists them, except that a
  /// head reached through a symbolic branch ref is left empty.
  std::vector<ListedWorktree> listed;
  /// Where the worktree's ".git" is the repository's own folder: whether the
  /// repository's config file sets anything of a filter driver. Nothing for
  /// a linked worktree.
  std::optional<bool> configSetsFilters;
  bool operator==(const PlainRepository&) const = default;
};

class PlainRepositoryReader {
 public:
  /// Checks once for the run, in the environment git gets, what could make
  /// git answer otherwise for every repository: configuration from the
  /// environment, the system's and the user's files, git missing from PATH.
  explicit PlainRepositoryReader(const std::vector<std::string>& environment);

  /// False when that check failed; `read` then answers why.
  bool enabled() const { return !refusal_; }
  /// Whether every worktree of a plain repository reads the same
  /// configuration: not where the user's files include others under a
  /// condition (a branch, a git folder) that one worktree may meet alone.
  bool worktreesShareConfiguration() const { return sharedConfiguration_; }

  /// The repository whose ".git" entry is in `folder` (a canonical path), or
  /// why it is not plain.
  Result<PlainRepository> read(const std::string& folder) const;

  /// Only what settles which repository `folder` (a canonical path) holds and
  /// that git would answer its identity without an error. For an ordinary
  /// ".git" folder with no linked worktree, whose one worktree is `folder`
  /// itself, also that git would answer its worktree list and branch list
  /// without an error or a wait: the checks of `read`, passing over a broken
  /// branch as git's branch list does. For a linked worktree the identity
  /// alone, with no worktrees.
  /// `listed` is left empty.
  Result<PlainRepository> readIdentity(const std::string& folder) const;

 private:
  Result<PlainRepository> readRepository(const std::string& folder, bool identityOnly) const;

  MaybeError refusal_;
  bool sharedConfiguration_ = true;
  BranchUpstreams userUpstreams_;  // as the user's and the system's files set them
  unsigned owner_;                 // the effective user, who must own what git would check
};

}  // namespace orvane::engine
