#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvane::engine {

/// The pieces of `text` between separators, empty pieces included; an empty
/// text gives one empty piece.
std::vector<std::string> splitOn(std::string_view text, char separator);

/// The non-empty runs of `text` between white space (spaces, tabs, line breaks).
std::vector<std::string> splitFields(std::string_view text);

}  // namespace orvane::engine
