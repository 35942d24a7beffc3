#pragma once

// How far the engine's walk of a watched folder reaches: which folders it
// never descends into and how deep it goes. The engine walks by them; the
// application asks them whether a watched folder already finds a folder, so
// both take them from here. Plain text, for a program that links nothing of
// the other.

#include <string_view>

namespace orvane::walk {

/// A watched folder and this many levels below it are searched.
inline constexpr int kDepth = 6;

/// Folder names never descended into besides hidden ones: dependency and build output.
inline constexpr std::string_view kSkippedNames[] = {"Pods",   "dist",        "build",
                                                     "vendor", "DerivedData", "node_modules"};

/// True for names the walk never descends into: hidden folders and the names above.
constexpr bool skipsFolder(std::string_view name) {
  if (!name.empty() && name.front() == '.') return true;
  for (std::string_view skipped : kSkippedNames) {
    if (name == skipped) return true;
  }
  return false;
}

}  // namespace orvane::walk
