#pragma once

// The branch inspection of one whole repository, behind one small interface so
// that the way its git calls are made can change without touching the scan.

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/report.h"
#include "engine/worktree_list.h"

namespace orvane::engine {

/// One worktree to report: its canonical path and what git listed of it.
struct UnitWorktree {
  std::string path;
  ListedWorktree listed;
  bool listedFirst = false;  // git lists it first: the main worktree, unless the repository is bare
};

/// What the scan knows of one repository before its branches are read.
struct RepositoryUnit {
  std::string foundPath;                // the folder where the walk found it
  Repository shared;                    // the fields every entry of the repository carries
  std::vector<UnitWorktree> worktrees;  // present, not yet reported, in git's order
  bool listBranches = false;            // git listed at least one worktree
  bool readFromFiles = false;           // identity and worktrees came from its files, which hold well-formed refs
};

struct RepositoryInspection {
  /// One entry per worktree, in order, then one per local branch checked out nowhere.
  std::vector<Repository> entries;
  /// Why the branches checked out nowhere could not be listed (reported against foundPath).
  MaybeError branchListError;
};

/// The branch list read when branches are inspected one by one: the name,
/// upstream and worktree of every local branch.
extern const char kBranchesCheckedOutFormat[];

class RepositoryInspector {
 public:
  virtual ~RepositoryInspector() = default;
  virtual RepositoryInspection inspectRepository(const RepositoryUnit& unit) = 0;
  /// The canonical path whose repository alone gets entries; null when every one does.
  virtual const std::string* focus() const { return nullptr; }
};

/// Inspects each worktree and branch with its own git commands.
class GitRepositoryInspector : public RepositoryInspector {
 public:
  explicit GitRepositoryInspector(const Engine& engine) : engine_(engine) {}
  RepositoryInspection inspectRepository(const RepositoryUnit& unit) override;

 private:
  const Engine& engine_;
};

}  // namespace orvane::engine
