/*
 * Finds the first ignored file that stands in the way of an incoming path. One function collects
 * the path lists from git, and the other compares them as plain text, using hash sets of the
 * incoming paths and of their parent folders.
 */
#include "engine/ignored_collision.h"

#include <string_view>
#include <unordered_set>

#include "engine/split_text.h"

namespace orvane::engine {
namespace {

// Calls `visit` with every proper parent folder of `path` ("a" and "a/b" for "a/b/c").
template <typename Visit>
bool anyParent(std::string_view path, Visit visit) {
  for (std::size_t slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/', slash + 1)) {
    if (visit(path.substr(0, slash))) return true;
  }
  return false;
}

}  // namespace

std::string firstIgnoredCollision(const std::vector<std::string>& ignored,
                                  const std::vector<std::string>& incoming) {
  // Both sets hold views into `incoming`, so its strings must stay in place while the sets are
  // used.
  std::unordered_set<std::string_view> paths;
  std::unordered_set<std::string_view> folders;
  // For an incoming "a/b/c", `paths` gets "a/b/c" and `folders` gets "a" and "a/b". An ignored
  // "a/b" then collides through `folders`, "a/b/c/d" through its parent in `paths`, and "a/x" not
  // at all.
  for (const std::string& path : incoming) {
    if (path.empty()) continue;
    paths.insert(path);
    anyParent(path, [&](std::string_view folder) {
      folders.insert(folder);
      // False keeps the walk going, so that every parent is recorded.
      return false;
    });
  }
  for (const std::string& path : ignored) {
    if (path.empty()) continue;
    // The same path, an incoming file inside this ignored folder, or this
    // ignored file inside a folder that an incoming file occupies.
    if (paths.count(path) != 0 || folders.count(path) != 0 ||
        anyParent(path, [&](std::string_view folder) { return paths.count(folder) != 0; })) {
      return path;
    }
  }
  return {};
}

MaybeError noIgnoredCollision(const Engine& engine, const std::string& path, const std::string& target) {
  auto ignored = engine.git(path, {"ls-files", "--others", "--ignored", "--exclude-standard", "-z"});
  if (!ignored) return ignored.error();
  if (ignored->empty()) return std::nullopt;
  auto tree = engine.git(path, {"ls-tree", "-r", "--name-only", "-z", target});
  if (!tree) return tree.error();
  // A file that one commit adds and a later one removes is in neither end's tree, yet replaying
  // the commits writes it. Without rename detection, a renamed file is listed under both names.
  auto touched = engine.git(path, {"log", "--format=", "--name-only", "-z", "--no-renames", "--diff-merges=separate",
                                   "--root", "--ignore-submodules=none", target + "..HEAD", "--"});
  if (!touched) return touched.error();
  // With -z, ls-tree ends each path with a zero byte, so the two outputs can be joined without
  // fusing two paths.
  const std::string collision = firstIgnoredCollision(splitText(*ignored, '\0'), splitText(*tree + *touched, '\0'));
  if (collision.empty()) return std::nullopt;
  return Error{"ignored file would be overwritten: " + collision};
}

}  // namespace orvane::engine
