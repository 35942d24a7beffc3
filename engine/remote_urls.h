#pragma once

// A remote's URLs as git gives them (`git remote get-url --all`, and with
// --push), worked out from git's own listing of its configuration: the
// remote's url and pushurl values and every url.<base>.insteadOf and
// pushInsteadOf, which rewrite a URL that starts with their value.

#include <optional>
#include <string>
#include <vector>

#include "engine/read_only_git.h"

namespace orvane::engine {

struct RemoteUrls {
  std::vector<std::string> fetch;
  std::vector<std::string> push;
};

/// `urls` and `pushUrls` are the values of remote.<name>.url and .pushurl in
/// git's order, `rewrites` every url.<base>.* entry (of each base in git's
/// order). Nothing where these do not settle the answer exactly: a setting
/// written without a value, an empty URL, which git reads otherwise from one
/// version to the next, or two rewrites of different bases that match a URL
/// equally long, which git would choose between by their order.
std::optional<RemoteUrls> remoteUrls(const std::vector<ConfigEntry>& urls, const std::vector<ConfigEntry>& pushUrls,
                                     const std::vector<ConfigEntry>& rewrites);

}  // namespace orvane::engine
