#include "engine/worktree_list.h"

#include <string_view>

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

Result<std::vector<ListedWorktree>> listWorktrees(const Engine& engine, const std::string& dir) {
  Result<std::string> listing = engine.git(dir, {"worktree", "list", "--porcelain", "-z"});
  if (!listing) return listing.error();
  return parseWorktreeList(*listing);
}

}  // namespace orvane::engine
