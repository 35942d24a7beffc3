#include "engine/engine.h"

#include "engine/canonical_path.h"

namespace orvane::engine {

Result<std::string> Engine::git(const std::string& dir, const std::vector<std::string>& args) const {
  return runner->run(ctx, dir, args);
}

Result<std::string> Engine::common(const std::string& dir) const {
  Result<std::string> printed = git(dir, {"rev-parse", "--path-format=absolute", "--git-common-dir"});
  if (!printed) return printed.error();
  return canonical(*printed);
}

Result<std::vector<std::string>> Engine::worktrees(const std::string& dir) const {
  Result<std::string> listing = git(dir, {"worktree", "list", "--porcelain", "-z"});
  if (!listing) return listing.error();
  const std::string& text = *listing;

  std::vector<std::string> paths;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(std::string_view("\0\0", 2), at);
    if (end == std::string::npos) end = text.size();
    std::string path;
    bool bare = false;
    for (std::size_t line = at; line < end;) {
      std::size_t stop = text.find('\0', line);
      if (stop == std::string::npos || stop > end) stop = end;
      const std::string_view entry(text.data() + line, stop - line);
      if (entry.starts_with("worktree ")) path = entry.substr(9);
      if (entry == "bare") bare = true;
      line = stop + 1;
    }
    if (!path.empty() && !bare) paths.push_back(path);
    at = end + 2;
  }
  return paths;
}

}  // namespace orvane::engine
