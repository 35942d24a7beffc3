#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvane::engine {

/// The text cut at every `separator`; n separators give n + 1 pieces.
inline std::vector<std::string> splitText(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  for (;;) {
    size_t end = text.find(separator);
    pieces.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) return pieces;
    text.remove_prefix(end + 1);
  }
}

}  // namespace orvane::engine
