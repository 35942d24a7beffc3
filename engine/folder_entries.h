#pragma once

// The few file-system look-ups of the walk, the worktree checks and the
// reads of a repository's own small files, with errors that keep their kind
// (a missing path, a refused permission).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/error.h"

namespace orvane::engine {

struct FolderEntry {
  std::string name;
  bool isFolder = false;  // a real folder; a symbolic link to one is not
};

/// The folder's entries in byte order of their names, links not followed.
Result<std::vector<FolderEntry>> readFolder(const std::string& path);

/// The path is looked up without following a final symbolic link: no error
/// when something is there.
MaybeError lookUp(const std::string& path);

/// The most the engine reads of a small file in a scanned repository (git's
/// own limit for a ".git" file).
inline constexpr std::size_t kMaxRepositoryFile = 1 << 20;

enum class FinalLink { Follow, Refuse };

/// The whole content of a regular file of at most `limit` bytes. A FIFO, a
/// device or a folder in its place is refused without waiting on it, and so
/// is a file that is or grows larger; a missing file keeps its kind.
Result<std::string> readRegularFile(const std::string& path, std::size_t limit,
                                    FinalLink link = FinalLink::Follow);

/// `folder` and `name` joined with one separator.
std::string joinPath(const std::string& folder, std::string_view name);

/// The text after the last separator.
std::string lastElement(const std::string& path);

}  // namespace orvane::engine
