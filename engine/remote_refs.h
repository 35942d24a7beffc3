#pragma once

// The strict building blocks of every remote action: one named remote with one
// URL, the branch's configured upstream, a fetch of exactly one branch ref and
// a push that can send nothing but the refspec it is given.

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/report.h"

namespace orvane::engine {

/// A remote name git cannot read as an option, a URL path or the local repository.
bool plainRemoteName(const std::string& remote);

/// Whether a remote's URLs, as `git remote get-url --all` prints them without
/// and with --push, are one and the same single URL.
bool oneMatchingUrl(const std::vector<std::string>& fetch, const std::vector<std::string>& push);

/// Fails unless `remote` is a plain configured name ("upstream must use one
/// named remote") whose single fetch URL equals its single push URL
/// ("upstream must have one matching fetch/push URL").
MaybeError namedRemote(const Engine& engine, const std::string& path, const std::string& remote);

struct UpstreamRef {
  std::string remote;  // branch.<name>.remote
  std::string merge;   // branch.<name>.merge, under refs/heads/
};

/// The branch's configured remote and merge ref, checked strictly.
Result<UpstreamRef> upstream(const Engine& engine, const Repository& r);

/// Fetches `ref` (under refs/heads/) from `remote` without updating any local
/// ref, and returns the fetched commit id.
Result<std::string> fetch(const Engine& engine, const std::string& path, const std::string& remote,
                          const std::string& ref);

/// git push with mirroring, tag following and submodule recursion switched off,
/// then `options`, the remote and the refspec. git's output is discarded.
MaybeError push(const Engine& engine, const std::string& path, const std::string& remote,
                const std::vector<std::string>& options, const std::string& refspec);

}  // namespace orvane::engine
