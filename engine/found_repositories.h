#pragma once

// The folders the walk finds, turned into repositories: each repository is
// handed on once, under the first folder it was found in, with its identity
// and its worktrees as git lists them.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/discovery.h"
#include "engine/engine.h"
#include "engine/worktree_list.h"

namespace orvane::engine {

struct FoundRepository {
  std::string path;                    // the first folder the walk found it in
  std::string identity;                // its canonical git common directory
  bool readFromFiles = false;          // identity and worktrees came from its files
  std::vector<ListedWorktree> listed;  // as `listWorktrees` gives them
};

class FoundRepositories {
 public:
  /// Called with each worktree list as soon as it is read; false keeps the
  /// repository from being handed on.
  using Admit = std::function<bool(const FoundRepository&)>;
  using Handle = std::function<void(const FoundRepository&)>;

  FoundRepositories(const Engine& engine, Admit admit, Handle handle, FailedCallback failed)
      : engine_(engine), admit_(std::move(admit)), handle_(std::move(handle)), failed_(std::move(failed)) {}

  /// A folder with a ".git" entry, in walk order.
  void found(const std::string& path);

  /// Whether the repository was met already; `markSeen` meets it without
  /// listing it, and is false when it was met before.
  bool seen(const std::string& identity) const { return seen_.count(identity) != 0; }
  bool markSeen(const std::string& identity) { return seen_.insert(identity).second; }

  /// After the walk: hands on, in the order they were found, the
  /// repositories whose main worktree no folder of the walk named.
  void finish();

 private:
  void lookForWorkTree(std::vector<FoundRepository>::iterator waiting, const std::string& path);

  const Engine& engine_;
  Admit admit_;
  Handle handle_;
  FailedCallback failed_;
  std::set<std::string> seen_;
  // Met through a linked worktree of a separate git folder: its main
  // worktree is the folder whose ".git" names that git folder, which the
  // walk may still reach.
  std::vector<FoundRepository> waiting_;
};

}  // namespace orvane::engine
