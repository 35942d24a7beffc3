#pragma once

// The few file-system look-ups of the walk and the worktree checks, with
// errors that keep their kind (a missing path, a refused permission).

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

/// The whole content of a file.
Result<std::string> readFileText(const std::string& path);

/// `folder` and `name` joined with one separator.
std::string joinPath(const std::string& folder, std::string_view name);

/// The text after the last separator.
std::string lastElement(const std::string& path);

}  // namespace orvane::engine
