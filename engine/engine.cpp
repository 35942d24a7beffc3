#include "engine/engine.h"

#include "engine/canonical_path.h"
#include "engine/json_writer.h"
#include "engine/plain_repository.h"
#include "engine/read_only_git.h"
#include "engine/worktree_list.h"

namespace orvane::engine {

Result<std::string> Engine::git(const std::string& dir, const std::vector<std::string>& args) const {
  // The working folder would be cut at the NUL and name another folder.
  if (dir.find('\0') != std::string::npos) return Error{"path holds a NUL byte: " + quoted(dir)};
  if (readOnly == nullptr) return runner->run(ctx, dir, args);
  return readOnly->run(*runner, ctx, dir, args);
}

std::optional<PlainRepository> Engine::readPlain(const std::string& dir) const {
  if (plainRepositories == nullptr || ctx.expired()) return std::nullopt;
  return withReadOnlyOptions(dir, plainRepositories->read(dir));
}

std::optional<PlainRepository> Engine::readIdentity(const std::string& dir) const {
  if (plainRepositories == nullptr || ctx.expired()) return std::nullopt;
  return withReadOnlyOptions(dir, plainRepositories->readIdentity(dir));
}

std::optional<PlainRepository> Engine::withReadOnlyOptions(const std::string& dir,
                                                           Result<PlainRepository> read) const {
  // Why a repository is not plain matters to nobody here: git is asked.
  if (!read) return std::nullopt;
  std::optional<PlainRepository> plain = std::move(read).value();
  if (readOnly == nullptr) return plain;
  // Where the read-only options cannot be had, every git command in the
  // folder fails, the identity's too: git is then asked, and fails the same.
  const auto& setsFilters = plain->configSetsFilters;
  const bool options = setsFilters ? readOnly->optionsForPlain(*runner, ctx, dir, *setsFilters).ok()
                                   : readOnly->optionsFor(*runner, ctx, dir).ok();
  if (!options) return std::nullopt;
  return plain;
}

Result<std::string> Engine::common(const std::string& dir) const {
  if (auto plain = readPlain(dir)) return plain->identity;
  return commonFromGit(dir);
}

Result<std::string> Engine::commonFromGit(const std::string& dir) const {
  Result<std::string> printed = git(dir, {"rev-parse", "--path-format=absolute", "--git-common-dir"});
  if (!printed) return printed.error();
  return canonical(*printed);
}

Result<std::vector<std::string>> Engine::worktrees(const std::string& dir) const {
  if (auto plain = readPlain(dir)) return plain->worktrees;
  return worktreesFromGit(dir);
}

Result<std::vector<std::string>> Engine::worktreesFromGit(const std::string& dir) const {
  auto listed = listWorktrees(*this, dir);
  if (!listed) return listed.error();
  std::vector<std::string> paths;
  for (const ListedWorktree& worktree : *listed) paths.push_back(worktree.path);
  return paths;
}

}  // namespace orvane::engine
