/*
 * Builds a repository's report entries in two passes: first the worktrees handed in, then the
 * local branches that git lists without a worktree path. Both passes start from a copy of the
 * unit's shared fields, so an entry whose inspection fails still keeps them, carries the failure
 * in its own Error and does not stop the others.
 */
#include "engine/repository_inspector.h"

#include "engine/branch_inspection.h"
#include "engine/ref_names.h"
#include "engine/split_text.h"

namespace orvane::engine {

const char kBranchesCheckedOutFormat[] = "--format=%(refname:strip=2)%00%(upstream)%00%(worktreepath)";

RepositoryInspection GitRepositoryInspector::inspectRepository(const RepositoryUnit& unit) {
  RepositoryInspection inspection;
  for (const UnitWorktree& worktree : unit.worktrees) {
    Repository entry = unit.shared;
    entry.Path = worktree.path;
    if (MaybeError failure = inspect(engine_, entry)) entry.Error = failure->message;
    inspection.entries.push_back(std::move(entry));
  }
  if (!unit.listBranches) return inspection;

  auto branches = engine_.git(unit.foundPath, {"for-each-ref", kBranchesCheckedOutFormat, kBranchRefs});
  if (!branches) {
    // The worktree entries gathered above are still returned.
    inspection.branchListError = branches.error();
    return inspection;
  }
  for (const std::string& line : splitText(*branches, '\n')) {
    // Empty output comes back from splitText as one empty line, which has one field and is
    // skipped.
    std::vector<std::string> fields = splitText(line, '\0');
    // A branch that git still records in a vanished worktree has a worktree path.
    if (fields.size() != 3 || !fields[2].empty()) continue;
    Repository entry = unit.shared;
    entry.Path = unit.foundPath;
    entry.Branch = fields[0];
    entry.NotCheckedOut = true;
    if (MaybeError failure = inspectBranch(engine_, entry, kBranchRefs + entry.Branch)) {
      entry.Error = failure->message;
    }
    inspection.entries.push_back(std::move(entry));
  }
  return inspection;
}

}  // namespace orvane::engine
