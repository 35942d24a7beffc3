#include "engine/scan.h"

#include <algorithm>
#include <set>

#include "engine/batched_inspector.h"
#include "engine/canonical_path.h"
#include "engine/discovery.h"
#include "engine/folder_entries.h"
#include "engine/found_repositories.h"
#include "engine/missing_worktrees.h"
#include "engine/plain_repository.h"
#include "engine/repository_inspector.h"
#include "engine/worktree_list.h"
#include "engine/worktree_paths.h"

namespace orvane::engine {

namespace {

// The state of one scan while the walk hands it repositories.
class Scan {
 public:
  Scan(const Engine& engine, RepositoryInspector& inspector)
      : engine_(engine),
        inspector_(inspector),
        repositories_(
            engine, [this](const FoundRepository& repository) { return admit(repository); },
            [this](const FoundRepository& repository) { report(repository); },
            [this](const std::string& path, const Error& error) { addError(path, error); }) {
    for (const std::string& excluded : engine.config.ExcludedRepos) {
      if (auto id = excludedIdentity(excluded)) excludedIDs_.insert(*id);
    }
  }

  Report run() {
    walkRepositories(
        engine_, [this](const std::string& path) { found(path); },
        [this](const std::string& path, const Error& error) { addError(path, error); });
    repositories_.finish();
    if (engine_.ctx.expired()) addError("", Error{kDeadlineExceeded, ErrorKind::DeadlineExceeded});
    std::stable_sort(report_.Repositories.begin(), report_.Repositories.end(),
                     [](const Repository& a, const Repository& b) {
                       return a.Path != b.Path ? a.Path < b.Path : a.Branch < b.Branch;
                     });
    return std::move(report_);
  }

 private:
  void found(const std::string& path) {
    // A repository that cannot hold the focus needs only what tells it apart.
    const std::string* focus = inspector_.focus();
    if (focus != nullptr && path != *focus) {
      if (std::optional<PlainRepository> other = engine_.readIdentity(path)) {
        if (!other->worktrees.empty()) return foundElsewhere(path, *other);
        // A linked worktree of a repository found before adds nothing.
        if (repositories_.seen(other->identity)) return;
      }
    }
    repositories_.found(path);
  }

  // Registered paths are kept first, so an excluded repository's vanished
  // worktrees are no scan problem either.
  bool admit(const FoundRepository& repository) {
    for (const ListedWorktree& registered : repository.listed) registeredPaths_.insert(cleanPath(registered.path));
    return excludedIDs_.count(repository.identity) == 0;
  }

  // The inspection still checks each listed head against the worktree's
  // own status before it uses it.
  void report(const FoundRepository& repository) {
    const std::string& path = repository.path;
    const std::string& id = repository.identity;
    std::vector<std::string> paths;
    for (const ListedWorktree& worktree : repository.listed) paths.push_back(worktree.path);

    RepositoryUnit unit;
    unit.foundPath = path;
    unit.listBranches = !paths.empty();
    unit.readFromFiles = repository.readFromFiles;
    Repository& shared = unit.shared;
    shared.RepoPath = repositoryPath(paths, path);
    shared.Name = lastElement(shared.RepoPath);
    shared.Production = engine_.production.count(id) != 0;
    shared.Safety = effectiveSafety(id);
    MissingWorktreePreview preview = missingWorktreePreview(engine_, path, &paths, &id);
    shared.MissingWorktrees = std::move(preview.missing);
    shared.PruneToken = std::move(preview.token);

    for (const ListedWorktree& worktree : repository.listed) {
      auto real = canonical(worktree.path);
      if (!real) {
        // A vanished worktree is among the missing ones.
        if (real.error().kind != ErrorKind::NotExist) addError(worktree.path, real.error());
        continue;
      }
      if (seenPaths_.insert(*real).second) {
        unit.worktrees.push_back(UnitWorktree{*real, worktree, &worktree == &repository.listed.front()});
      }
    }
    RepositoryInspection inspection = inspector_.inspectRepository(unit);
    for (Repository& entry : inspection.entries) report_.Repositories.push_back(std::move(entry));
    if (inspection.branchListError) addError(path, *inspection.branchListError);
  }

  // A repository whose one worktree is `path`, away from the focus: its files
  // show that git answers it without an error, so it gets no entries, and
  // only its identity and its worktree count for the repositories after it.
  void foundElsewhere(const std::string& path, const PlainRepository& other) {
    if (!repositories_.markSeen(other.identity)) return;
    registeredPaths_.insert(cleanPath(path));
    if (excludedIDs_.count(other.identity) != 0) return;
    seenPaths_.insert(path);  // a walked folder is canonical
  }

  // An excluded entry that is itself a plain repository's folder needs no git.
  Result<std::string> excludedIdentity(const std::string& entry) const {
    if (auto real = canonical(entry)) {
      if (auto plain = engine_.readPlain(*real)) return plain->identity;
    }
    return engine_.common(entry);
  }

  void addError(const std::string& path, const Error& error) {
    if (error.kind == ErrorKind::NotExist && registeredPaths_.count(cleanPath(path)) != 0) return;
    if (error.kind == ErrorKind::PermissionDenied) {
      report_.Warnings.push_back(ScanError{path, error.message});
    } else {
      report_.Errors.push_back(ScanError{path, error.message});
    }
  }

  // Built-in values, then the configuration's defaults, then the repository's own.
  SafetySettings effectiveSafety(const std::string& id) const {
    SafetySettings settings = builtInSafety().overlay(engine_.config.SafetyDefaults);
    auto own = engine_.policies.find(id);
    return own == engine_.policies.end() ? settings : settings.overlay(own->second);
  }

  const Engine& engine_;
  RepositoryInspector& inspector_;
  Report report_;
  FoundRepositories repositories_;
  std::set<std::string> registeredPaths_;
  std::set<std::string> excludedIDs_;
  std::set<std::string> seenPaths_;
};

}  // namespace

Report scan(const Engine& engine, RepositoryInspector& inspector) {
  return Scan(engine, inspector).run();
}

Report scan(const Engine& engine) {
  BatchedRepositoryInspector inspector(engine);
  return scan(engine, inspector);
}

}  // namespace orvane::engine
