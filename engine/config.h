#pragma once

// The configuration file as the engine reads it: strictly, once per run.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/safety_settings.h"

namespace orvane::engine {

struct Config {
  std::vector<std::string> ExcludedRepos;
  std::vector<std::string> WatchedFolders;
  std::vector<std::string> ProductionRepos;
  std::int64_t IntervalSeconds = 0;
  SafetySettings SafetyDefaults;
  std::map<std::string, SafetySettings> RepoSafety;  // keyed by the path as written
  std::vector<std::string> RepositoryOrder;          // the application's; unused here
};

}  // namespace orvane::engine
