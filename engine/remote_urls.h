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

/// The URLs of `remote` from a listing that holds at least its url and pushurl
/// values and every url.<base>.* entry. Nothing where these do not settle the
/// answer exactly: a setting written without a value, an empty URL, which git
/// reads otherwise from one version to the next, or two rewrites of different
/// bases that match a URL equally long, which git would choose between by
/// their order.
std::optional<RemoteUrls> remoteUrls(const ConfigValues& config, const std::string& remote);

}  // namespace orvane::engine
