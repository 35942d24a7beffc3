#pragma once

// What the names and the values of refs look like, as git writes and reads them.

#include <string>
#include <string_view>

namespace orvane::engine {

/// Where the branches are: a branch's full ref name is this and its name.
inline const std::string kBranchRefs = "refs/heads/";

/// The object id git shows where there is no commit, as for an unborn branch.
inline const std::string kNullId(40, '0');

/// Which letters a hexadecimal object id may have: git writes the lower
/// case in a ref file, and reads an id given to it in either.
enum class HexLetters { Lower, Either };

/// Whether `text` is a full object id: 40 hexadecimal digits.
bool isCommitId(std::string_view text, HexLetters letters = HexLetters::Lower);

/// True when `name` is a ref name that git certainly accepts: slash-separated
/// parts of letters, digits and "._+-", none empty, none beginning with a dot
/// or ending in ".lock", no "..", not ending with a dot. Git accepts more; a
/// name outside this set is simply not vouched for.
bool plainRefName(std::string_view name);

}  // namespace orvane::engine
