/*
 * Looks up names in a list of "NAME=value" entries and copies the process's own environment into
 * such a list.
 */
#include "engine/environment.h"

#include <unistd.h>

#include <algorithm>

namespace orvane::engine {

std::string environmentName(const std::string& entry) { return entry.substr(0, entry.find('=')); }

bool environmentHas(const std::vector<std::string>& environment, const std::string& name) {
  return std::any_of(environment.begin(), environment.end(),
                     [&](const std::string& entry) { return environmentName(entry) == name; });
}

// Searches from the back, so "A=1", "A=2" gives "2". The "=" must follow the name directly, which
// keeps "PATH" from matching "PATHS=x". An empty result can also mean an empty value;
// environmentHas tells the two apart.
std::string environmentValue(const std::vector<std::string>& environment, const std::string& name) {
  for (auto entry = environment.rbegin(); entry != environment.rend(); ++entry) {
    if (entry->size() > name.size() && entry->compare(0, name.size(), name) == 0 &&
        (*entry)[name.size()] == '=') {
      return entry->substr(name.size() + 1);
    }
  }
  return "";
}

std::vector<std::string> processEnvironment() {
  std::vector<std::string> entries;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) entries.emplace_back(*entry);
  return entries;
}

}  // namespace orvane::engine
