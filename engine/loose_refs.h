#pragma once

// One ref of a repository read from its own loose file, for a caller that
// would otherwise ask git: only a plain name and a plain file are read, so
// that the answer is the one git's files backend gives.

#include <optional>
#include <string>
#include <string_view>

namespace orvane::engine {

struct LooseRef {
  enum class Kind { Missing, Commit, Symbolic, Broken };
  Kind kind = Kind::Missing;
  std::string value;  // the commit id, or the full name a symbolic ref names
};

/// What git takes the whole text of a loose ref file for. A commit: 40
/// hexadecimal digits of either case, then the end of the text, a NUL or
/// white space (a space, a tab, a CR or a LF) and anything at all after it;
/// the id is given in lower case, as git prints it. A symbolic ref only in
/// the form git writes, "ref: " and a plain name on one line: any other text
/// beginning "ref:" gives nothing, as git may read it otherwise. Any other
/// text is broken, which git passes over as it lists refs and cannot resolve.
std::optional<LooseRef> parseLooseRef(std::string_view text);

/// The ref `name` in the git folder `gitDir` (the common folder for shared
/// refs). Missing: no loose file (git may still find the ref packed). Nothing
/// when the name or the file is not plain (a link, a folder, a broken or odd
/// text), where git must be asked.
std::optional<LooseRef> readLooseRef(const std::string& gitDir, const std::string& name);

}  // namespace orvane::engine
