#pragma once

// A branch whose remote is the repository itself ("branch.<name>.remote = .")
// has its upstream looked up by git's branch list as a revision name: a mark
// such as "@{u}", "@{push}" or "@{-1}" reads other branches' settings, the
// reflog or push settings and may stop git, and a name is tried as it is and
// under refs/, refs/tags/, refs/heads/ and refs/remotes/ (and as <name>/HEAD
// there), where git reads, and may wait on, whatever file it meets. Only a
// plainly named branch, "refs/heads/<name>", with nothing at the other places
// is looked up as the file reader can vouch for.

#include <map>
#include <string>
#include <vector>

#include "engine/error.h"
#include "engine/repository_config_file.h"

namespace orvane::engine {

/// What the configuration files set of one branch's upstream, in file order.
struct BranchUpstream {
  std::vector<std::string> remotes;  // branch.<name>.remote
  std::vector<std::string> merges;   // branch.<name>.merge
};

/// By branch name, exactly as the section names it.
using BranchUpstreams = std::map<std::string, BranchUpstream>;

/// Adds the upstream settings among `variables` to `into`.
void addBranchUpstreams(const std::vector<ConfigVariable>& variables, BranchUpstreams& into);

/// Null when git's branch list looks the local upstream of every branch in
/// `branches` up plainly. `user`: what the user's and the system's files
/// set, read before the repository's own file, whatever their conditions;
/// `repository`: what that file sets. `common` is the repository's git
/// common folder and `branches` the branches git lists, by full name, each
/// with its one line (a commit id or "ref: ...").
MaybeError checkLocalUpstreams(const BranchUpstreams& user, const BranchUpstreams& repository,
                               const std::string& common, const std::map<std::string, std::string>& branches);

}  // namespace orvane::engine
