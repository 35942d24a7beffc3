#include "engine/found_repositories.h"

#include <algorithm>
#include <optional>

#include "engine/plain_repository.h"

namespace orvane::engine {

void FoundRepositories::found(const std::string& path) {
  // The identity and worktree list from the repository's files where git
  // would certainly answer the same.
  std::optional<PlainRepository> plain = engine_.readPlain(path);
  auto id = plain ? Result<std::string>(plain->identity) : engine_.commonFromGit(path);
  if (!id) return failed_(path, id.error());
  auto waiting = std::find_if(waiting_.begin(), waiting_.end(),
                              [&](const FoundRepository& repository) { return repository.identity == *id; });
  if (waiting != waiting_.end()) return lookForWorkTree(waiting, path);
  if (!seen_.insert(*id).second) return;
  Result<std::vector<ListedWorktree>> listed = plain ? plain->listed : listWorktrees(engine_, path);
  if (!listed) return failed_(path, listed.error());
  FoundRepository repository{path, *id, plain.has_value(), std::move(*listed)};
  if (!admit_(repository)) return;
  if (mainListedAsGitDirectory(repository.listed)) {
    waiting_.push_back(std::move(repository));
    return;
  }
  handle_(repository);
}

void FoundRepositories::lookForWorkTree(std::vector<FoundRepository>::iterator waiting, const std::string& path) {
  // Any failure here leaves the repository as it was first listed.
  Result<std::vector<ListedWorktree>> listed = listWorktrees(engine_, path);
  if (!listed || mainListedAsGitDirectory(*listed)) return;
  FoundRepository repository{waiting->path, waiting->identity, false, std::move(*listed)};
  waiting_.erase(waiting);
  if (admit_(repository)) handle_(repository);
}

void FoundRepositories::finish() {
  std::vector<FoundRepository> left;
  left.swap(waiting_);
  // Past the deadline the walk ended where it was, and so does this.
  for (const FoundRepository& repository : left) {
    if (engine_.ctx.expired()) return;
    handle_(repository);
  }
}

}  // namespace orvane::engine
