#pragma once

// The branch inspection of one repository with as few git processes as give
// the same entries: one branch list with every branch's head, upstream and
// counts, one status per worktree, and one log per branch with commits to
// push. Whatever that form cannot reproduce exactly (an unborn branch, an
// upstream that is gone, a worktree that disagrees with git's list, any
// failure) is read again with the commands of GitRepositoryInspector.

#include <optional>
#include <string>
#include <vector>

#include "engine/branch_inspection.h"
#include "engine/repository_inspector.h"

namespace orvane::engine {

/// One local branch as the branch list gives it.
struct ListedBranch {
  std::string name;           // without "refs/heads/"
  std::string head;           // full object name
  std::string upstream;       // full ref name; empty when none is configured
  std::string upstreamShort;  // as git shortens it
  std::string track;          // git's "ahead 1, behind 2", "gone" or empty
  std::string worktree;       // where it is checked out; empty when nowhere
};

/// The for-each-ref format whose lines `parseBranchList` reads.
extern const char kBranchListFormat[];

/// Lines with exactly the format's fields, in git's order.
std::vector<ListedBranch> parseBranchList(const std::string& text);

/// Ahead and behind from a track text; empty when it names no counts ("gone").
std::optional<AheadBehind> parseTrack(const std::string& track);

class BatchedRepositoryInspector : public RepositoryInspector {
 public:
  /// Without `waitingCommits` the commits of a branch ahead of its upstream
  /// are left unread (its counts are still set).
  explicit BatchedRepositoryInspector(const Engine& engine, bool waitingCommits = true)
      : engine_(engine), exact_(engine), waitingCommits_(waitingCommits) {}
  RepositoryInspection inspectRepository(const RepositoryUnit& unit) override;

 private:
  bool inspectWorktree(Repository& entry, const ListedWorktree& listed,
                       const std::vector<ListedBranch>& branches);
  std::optional<bool> agreeingDirty(const std::string& path, const std::string& head,
                                    const std::string& branch, const std::string& upstream);
  MaybeError fillBranch(Repository& entry, const ListedBranch& branch, const std::string& ref);

  const Engine& engine_;
  GitRepositoryInspector exact_;
  bool waitingCommits_;
};

}  // namespace orvane::engine
