#pragma once

// The engine's words for a configuration it refuses to run with, where they
// say which entry of config.json the refusal comes from. The engine writes
// them; the application reads them back to offer that entry for removal, so
// both take them from here. Plain text, for a program that links nothing of
// the other.

#include <string_view>

namespace orvane::refusals {

/// "production repo <entry>: <cause>": a production entry that names no repository.
inline constexpr std::string_view kProductionEntry = "production repo ";
/// "repository override <key>: <cause>": an override key that cannot be resolved.
inline constexpr std::string_view kOverrideEntry = "repository override ";
/// Two override keys name one repository; the message names neither.
inline constexpr std::string_view kDuplicateOverrides =
    "duplicate overrides for the same repository";
/// "chdir <folder>: <reason>": git could not be started in a folder, such as
/// the canonical folder of an entry being resolved.
inline constexpr std::string_view kEnterFolder = "chdir";

}  // namespace orvane::refusals
