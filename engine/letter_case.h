#pragma once

// Texts compared as git and the configuration file compare their names and
// words: the letter case of ASCII letters does not count, and nothing else
// is folded.

#include <algorithm>
#include <string_view>

namespace orvane::engine {

inline char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

/// Whether `a` and `b` are the same but for the case of ASCII letters.
inline bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

}  // namespace orvane::engine
