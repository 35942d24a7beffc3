#pragma once

// Reading a process environment passed around as "NAME=value" entries.

#include <string>
#include <vector>

namespace orvane::engine {

/// The name of an entry: the text before the first "=", or the whole entry.
std::string environmentName(const std::string& entry);

/// Whether any entry is named `name`, even with an empty value.
bool environmentHas(const std::vector<std::string>& environment, const std::string& name);

/// The value of the last entry named `name`; empty when there is none.
std::string environmentValue(const std::vector<std::string>& environment, const std::string& name);

/// The entries of the running process, in order.
std::vector<std::string> processEnvironment();

}  // namespace orvane::engine
