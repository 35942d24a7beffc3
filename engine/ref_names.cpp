/*
 * Judges ids and ref names by their characters alone, without asking git, so a true answer does
 * not say that the object or ref exists.
 */
#include "engine/ref_names.h"

#include <algorithm>

namespace orvane::engine {

bool isCommitId(std::string_view text, HexLetters letters) {
  const bool upper = letters == HexLetters::Either;
  return text.size() == 40 && std::all_of(text.begin(), text.end(), [upper](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (upper && c >= 'A' && c <= 'F');
         });
}

bool plainRefName(std::string_view name) {
  if (name.empty() || name.back() == '.' || name.find("..") != std::string_view::npos) return false;
  std::size_t at = 0;
  // The bound includes the size itself so that a trailing slash is refused: for "a/" the second
  // round starts at 2 and finds an empty part.
  while (at <= name.size()) {
    std::size_t end = name.find('/', at);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(at, end - at);
    if (part.empty() || part.front() == '.' || part.ends_with(".lock")) return false;
    for (char c : part) {
      const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '_' || c == '+' || c == '-';
      if (!allowed) return false;
    }
    at = end + 1;
  }
  return true;
}

}  // namespace orvane::engine
