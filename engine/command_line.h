#pragma once

// Reading the words after the verb, before anything else happens.

#include <string>
#include <vector>

#include "engine/error.h"

namespace orvane::engine {

struct CommandLine {
  std::string verb;
  std::string configPath;
  bool configGiven = false;  // "--config" was given, perhaps with an empty value
  std::string confirm;
  std::string discardToken;
  std::string pruneToken;
  bool approvePublish = false;
  bool autoCleanup = false;
  std::vector<std::string> positional;
};

/// Reads `words` (the arguments after the verb) left to right into `line`: value
/// options take the next word whatever it is, the later of two wins, and any
/// other word beginning with "-" is refused.
MaybeError readOptions(const std::vector<std::string>& words, CommandLine& line);

/// The shape of the verb's arguments, then whether each option applies to it.
MaybeError checkCommandLine(const CommandLine& line);

}  // namespace orvane::engine
