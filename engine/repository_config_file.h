#pragma once

// A reader of git's configuration file format that reads a file exactly as
// git does: sections and subsections (the older "[section.sub]" form too),
// variables with or without a value, quotes, escapes, comments, values
// continued over lines and "\r\n" line ends. What git itself would refuse,
// and the few forms it takes that no real file needs (a NUL byte, a variable
// before any section, a dotted section with a quoted subsection), fail the
// whole file, so a caller never acts on a half-read file. It follows no
// include: an include directive is a variable like any other.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/error.h"
#include "engine/folder_entries.h"

namespace orvane::engine {

/// One variable as the file writes it.
struct ConfigVariable {
  std::string section;                    // lower-cased, as git compares it
  std::optional<std::string> subsection;  // exactly as quoted, lower-cased in the older form; absent for "[section]"
  std::string key;                        // lower-cased
  std::optional<std::string> value;       // absent for a key written alone ("implicit true")
  int line = 0;                           // where it stands, from 1
};

/// The variables of `text` in file order, or why the text is not understood.
Result<std::vector<ConfigVariable>> parseConfigFile(std::string_view text);

/// The variables of the file at `path` (a regular file of at most 1 MiB),
/// through a final link only where `link` says so. A file that does not
/// exist is a NotExist error.
Result<std::vector<ConfigVariable>> readConfigFile(const std::string& path, FinalLink link = FinalLink::Refuse);

}  // namespace orvane::engine
