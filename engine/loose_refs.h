#pragma once

// One ref of a repository read from its own loose file, for a caller that
// would otherwise ask git: only a plain name and a plain file are read, so
// that the answer is the one git's files backend gives.

#include <optional>
#include <string>
#include <string_view>

namespace orvane::engine {

struct LooseRef {
  enum class Kind { Missing, Commit, Symbolic };
  Kind kind = Kind::Missing;
  std::string value;  // the commit id, or the full name a symbolic ref names
};

/// The ref `name` in the git folder `gitDir` (the common folder for shared
/// refs). Missing: no loose file (git may still find the ref packed). Nothing
/// when the name or the file is not plain (a link, a folder, an odd line),
/// where git must be asked.
std::optional<LooseRef> readLooseRef(const std::string& gitDir, const std::string& name);

}  // namespace orvane::engine
