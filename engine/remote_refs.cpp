/*
 * Runs the git commands behind the remote verbs and hands back a checked value or the first error
 * met. The upstream lookup reads the branch's remote and merge ref from the configuration and
 * passes the remote through the name and URL checks; the two strings it returns then serve as
 * arguments to fetch and push. Those two do not check the remote again, so a caller must have done
 * so before.
 */
#include "engine/remote_refs.h"

#include "engine/ref_names.h"
#include "engine/split_text.h"

namespace orvane::engine {
namespace {

bool hasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

}  // namespace

bool oneMatchingUrl(const std::vector<std::string>& fetch, const std::vector<std::string>& push) {
  // Equal lists let the fetch URL speak for the push URL too, and the size is tested before
  // front() because front() on an empty vector is undefined.
  return fetch == push && fetch.size() == 1 && !fetch.front().empty() && !hasLineBreak(fetch.front());
}

bool plainRemoteName(const std::string& remote) {
  return !remote.empty() && remote != "." && !remote.starts_with("-") && !hasLineBreak(remote);
}

MaybeError namedRemote(const Engine& engine, const std::string& path, const std::string& remote) {
  if (!plainRemoteName(remote)) return Error{"upstream must use one named remote"};
  auto fetchUrl = engine.git(path, {"remote", "get-url", "--all", remote});
  if (!fetchUrl) return fetchUrl.error();
  auto pushUrl = engine.git(path, {"remote", "get-url", "--push", "--all", remote});
  if (!pushUrl) return pushUrl.error();
  if (!oneMatchingUrl(splitText(*fetchUrl, '\n'), splitText(*pushUrl, '\n'))) {
    return Error{"upstream must have one matching fetch/push URL"};
  }
  return std::nullopt;
}

Result<UpstreamRef> upstream(const Engine& engine, const Repository& r) {
  if (r.NoUpstream) return Error{"branch has no existing upstream"};
  if (!r.Upstream.starts_with("refs/remotes/")) return Error{"upstream must track a remote-tracking branch"};
  auto remote = engine.git(r.Path, {"config", "--get", "branch." + r.Branch + ".remote"});
  if (!remote) return remote.error();
  auto merge = engine.git(r.Path, {"config", "--get", "branch." + r.Branch + ".merge"});
  if (!merge) return merge.error();
  if (!merge->starts_with(kBranchRefs) || hasLineBreak(*merge)) {
    return Error{"upstream must be one existing remote branch"};
  }
  if (auto checked = engine.git(r.Path, {"check-ref-format", *merge}); !checked) return checked.error();
  if (auto failure = namedRemote(engine, r.Path, *remote)) return *failure;
  return UpstreamRef{*remote, *merge};
}

Result<std::string> fetch(const Engine& engine, const std::string& path, const std::string& remote,
                          const std::string& ref) {
  // Together the prefix test and check-ref-format keep out a leading "+" and a ":" destination, so
  // the argument names one source branch and no local ref to update.
  if (!ref.starts_with(kBranchRefs)) return Error{"fetch requires one branch ref"};
  if (auto checked = engine.git(path, {"check-ref-format", ref}); !checked) return checked.error();
  // The empty refmap keeps git from moving any remote-tracking ref by itself.
  auto fetched = engine.git(path, {"fetch", "--no-tags", "--no-prune", "--no-recurse-submodules", "--refmap=",
                                   remote, ref});
  if (!fetched) return fetched.error();
  // Each fetch rewrites FETCH_HEAD, so it is read before another one can run in this worktree; the
  // suffix makes git fail unless it leads to a commit.
  return engine.git(path, {"rev-parse", "--verify", "FETCH_HEAD^{commit}"});
}

MaybeError push(const Engine& engine, const std::string& path, const std::string& remote,
                const std::vector<std::string>& options, const std::string& refspec) {
  // The -c settings must stand before the subcommand; they hold for this one run and leave the
  // repository's configuration as it is.
  std::vector<std::string> args = {"-c", "remote." + remote + ".mirror=false", "-c", "push.followTags=false",
                                   "-c", "push.recurseSubmodules=no", "push", "--porcelain", "--no-follow-tags",
                                   "--recurse-submodules=no"};
  // Options go ahead of the remote and can change how the last argument is read: with "--delete"
  // it is a bare ref name, not a source:destination pair.
  args.insert(args.end(), options.begin(), options.end());
  args.push_back(remote);
  args.push_back(refspec);
  auto pushed = engine.git(path, args);
  if (!pushed) return pushed.error();
  return std::nullopt;
}

}  // namespace orvane::engine
