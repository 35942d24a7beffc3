#include "engine/local_upstreams.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <set>

#include "engine/folder_entries.h"
#include "engine/json_writer.h"
#include "engine/ref_names.h"
#include "engine/system_error.h"

namespace orvane::engine {
namespace {

// Where git's revision lookup tries a name besides the name itself: its
// prefix and its suffix.
const std::pair<std::string, std::string> kAlsoTried[] = {
    {"refs/", ""}, {"refs/tags/", ""}, {kBranchRefs, ""}, {"refs/remotes/", ""}, {"refs/remotes/", "/HEAD"},
};

// No file at `path`: git then looks the ref up among the packed refs, which
// the reader has found plain, and reads nothing it could wait on.
MaybeError nothingAt(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0) return Error{path + " is read to find a local upstream"};
  if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
  return systemError("lstat", path, errno);
}

MaybeError plainMerge(const std::string& merge, const std::string& common,
                      const std::map<std::string, std::string>& branches) {
  if (!merge.starts_with(kBranchRefs) || !plainRefName(merge)) {
    return Error{"local upstream " + quoted(merge) + " is not a plain branch name"};
  }
  // git follows a symbolic branch to its end, which names the upstream.
  const auto found = branches.find(merge);
  if (found != branches.end() && !isCommitId(found->second)) return Error{merge + " is a symbolic ref"};
  if (found == branches.end()) {
    if (MaybeError there = nothingAt(joinPath(common, merge))) return there;
  }
  for (const auto& [prefix, suffix] : kAlsoTried) {
    if (MaybeError there = nothingAt(joinPath(common, prefix + merge + suffix))) return there;
  }
  return std::nullopt;
}

// The repository's own file is read last, and its last value counts; of
// the user's files, any may count, as their includes' conditions decide.
bool mayBeLocal(const BranchUpstream* user, const BranchUpstream* repository) {
  if (repository != nullptr && !repository->remotes.empty()) return repository->remotes.back() == ".";
  return user != nullptr && std::find(user->remotes.begin(), user->remotes.end(), ".") != user->remotes.end();
}

const BranchUpstream* settingsOf(const BranchUpstreams& all, const std::string& branch) {
  const auto found = all.find(branch);
  return found == all.end() ? nullptr : &found->second;
}

}  // namespace

void addBranchUpstreams(const std::vector<ConfigVariable>& variables, BranchUpstreams& into) {
  for (const ConfigVariable& v : variables) {
    if (v.section != "branch" || !v.subsection || !v.value) continue;
    if (v.key == "remote") into[*v.subsection].remotes.push_back(*v.value);
    if (v.key == "merge") into[*v.subsection].merges.push_back(*v.value);
  }
}

MaybeError checkLocalUpstreams(const BranchUpstreams& user, const BranchUpstreams& repository,
                               const std::string& common, const std::map<std::string, std::string>& branches) {
  std::set<std::string> names;
  for (const BranchUpstreams* settings : {&user, &repository}) {
    for (const auto& [name, upstream] : *settings) names.insert(name);
  }
  for (const std::string& name : names) {
    // git asks only for the upstreams of the branches it lists.
    if (branches.count(kBranchRefs + name) == 0) continue;
    const BranchUpstream* fromUser = settingsOf(user, name);
    const BranchUpstream* own = settingsOf(repository, name);
    if (!mayBeLocal(fromUser, own)) continue;
    // git looks every merge name up, though only the first is the upstream.
    for (const BranchUpstream* settings : {fromUser, own}) {
      if (settings == nullptr) continue;
      for (const std::string& merge : settings->merges) {
        if (MaybeError odd = plainMerge(merge, common, branches)) return wrapError("branch " + quoted(name), *odd);
      }
    }
  }
  return std::nullopt;
}

}  // namespace orvane::engine
