#include "engine/worktree_list.h"

#include <sys/stat.h>

#include <optional>
#include <string_view>

#include "engine/canonical_path.h"

namespace orvane::engine {

std::vector<ListedWorktree> parseWorktreeList(const std::string& text) {
  std::vector<ListedWorktree> listed;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(std::string_view("\0\0", 2), at);
    if (end == std::string::npos) end = text.size();
    ListedWorktree record;
    bool bare = false;
    for (std::size_t line = at; line < end;) {
      std::size_t stop = text.find('\0', line);
      if (stop == std::string::npos || stop > end) stop = end;
      const std::string_view entry(text.data() + line, stop - line);
      // When a record has several lines of one kind, the last counts.
      if (entry.starts_with("worktree ")) record.path = entry.substr(9);
      if (entry.starts_with("HEAD ")) record.head = entry.substr(5);
      if (entry.starts_with("branch ")) record.branchRef = entry.substr(7);
      if (entry == "detached") record.detached = true;
      if (entry == "bare") bare = true;
      line = stop + 1;
    }
    if (!record.path.empty() && !bare) listed.push_back(std::move(record));
    at = end + 2;
  }
  return listed;
}

namespace {

bool entryExists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// git names a repository whose work tree is set apart from its git directory
// by that directory: a submodule's, kept in the superproject's .git/modules,
// and one whose ".git" is a file or link naming a git folder elsewhere.
bool isGitDirectory(const std::string& path) {
  return !entryExists(path + "/.git") && entryExists(path + "/HEAD") && entryExists(path + "/objects");
}

// The work tree of the git folder `gitDir`: `dir`'s when `dir`'s own git
// folder is that very one (the folder whose ".git" names it), else the one
// the git folder's configuration sets (a submodule's, asked from one of its
// linked worktrees). Nothing else tells it: the git folder keeps no record of it.
std::optional<std::string> workTreeOf(const Engine& engine, const std::string& gitDir, const std::string& dir) {
  Result<std::string> own = engine.git(dir, {"rev-parse", "--path-format=absolute", "--git-dir", "--show-toplevel"});
  // A path holding a line break gives more lines than two, and no answer.
  const std::size_t cut = own ? own->find('\n') : std::string::npos;
  if (cut != std::string::npos && own->find('\n', cut + 1) == std::string::npos && cut + 1 < own->size()) {
    auto ownGitDir = canonical(own->substr(0, cut));
    auto listedGitDir = canonical(gitDir);
    if (ownGitDir && listedGitDir && *ownGitDir == *listedGitDir) return own->substr(cut + 1);
  }
  Result<std::string> top = engine.git(gitDir, {"rev-parse", "--show-toplevel"});
  if (top && !top->empty()) return *top;
  return std::nullopt;
}

}  // namespace

Result<std::vector<ListedWorktree>> listWorktrees(const Engine& engine, const std::string& dir) {
  Result<std::string> listing = engine.git(dir, {"worktree", "list", "--porcelain", "-z"});
  if (!listing) return listing.error();
  std::vector<ListedWorktree> listed = parseWorktreeList(*listing);
  // Only the first record can be the main worktree.
  const bool mainListed = !listed.empty() && listing->starts_with("worktree " + listed.front().path + '\0');
  if (mainListed && isGitDirectory(listed.front().path)) {
    // When nothing names it (asked from a linked worktree, or its folder is
    // gone), the listing stays as git gave it.
    if (auto workTree = workTreeOf(engine, listed.front().path, dir)) listed.front().path = *workTree;
  }
  return listed;
}

bool mainListedAsGitDirectory(const std::vector<ListedWorktree>& listed) {
  return !listed.empty() && isGitDirectory(listed.front().path);
}

}  // namespace orvane::engine
