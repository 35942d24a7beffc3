// The "cleanup-list" answer: every finished branch of one repository that may
// be removed, with what its removal would discard.

#include <algorithm>
#include <map>

#include "engine/canonical_path.h"
#include "engine/cleanup.h"
#include "engine/discard_manifest.h"
#include "engine/json_writer.h"
#include "engine/loose_refs.h"
#include "engine/plain_repository.h"
#include "engine/read_only_git.h"
#include "engine/ref_names.h"
#include "engine/remote_refs.h"
#include "engine/remote_urls.h"
#include "engine/scan.h"
#include "engine/split_text.h"
#include "engine/worktree_state.h"

namespace orvane::engine {

void writeJson(JsonWriter& json, const CleanupCandidate& candidate) {
  json.beginObject();
  json.key("path");
  json.string(candidate.Path);
  json.key("branch");
  json.string(candidate.Branch);
  json.key("name");
  json.string(candidate.Name);
  json.key("files");
  json.stringArray(candidate.Files);
  json.key("token");
  json.string(candidate.Token);
  json.key("dirty");
  json.boolean(candidate.Dirty);
  json.endObject();
}

void writeJson(JsonWriter& json, const std::vector<CleanupCandidate>& candidates) {
  json.beginArray();
  for (const CleanupCandidate& candidate : candidates) writeJson(json, candidate);
  json.endArray();
}

namespace {

// The eligibility of every record of one list, from answers shared by all of
// them: the worktree list and the branch configuration once per folder, each
// remote's checks and default branch once, "merged" for every branch with two
// calls per default commit, and "pushed" from the scan's own ahead count. A
// record that these answers do not settle exactly gets the per-branch check.
// The worktrees of a plain repository share one set of branches and remote
// refs, so they share these answers too, and its configuration's answers
// unless the user's files include others on a condition.
class ListEligibility {
 public:
  explicit ListEligibility(const Engine& engine) : engine_(engine) {}

  bool eligible(const Repository& r) {
    const auto& listed = cached(worktrees_, r.Path, [&] {
      const std::optional<PlainRepository>& plain = plainAt(r.Path);
      return plain ? Result<std::vector<std::string>>(plain->worktrees) : engine_.worktreesFromGit(r.Path);
    });
    if (!listed || listed->empty() || (!r.NotCheckedOut && r.Path == listed->front())) return false;
    if (r.NoUpstream || !r.Upstream.starts_with("refs/remotes/")) return false;
    const std::optional<BranchConfig> config = branchConfig(r);
    if (!config) return !cleanupEligible(engine_, r, false);
    if (!config->remote || !config->merge) return false;  // git config --get fails
    const std::string& merge = *config->merge;
    if (!merge.starts_with(kBranchRefs) || merge.find_first_of("\r\n") != std::string::npos) return false;
    if (!plainRefName(merge) && !engine_.git(r.Path, {"check-ref-format", merge})) return false;
    const std::string& remote = *config->remote;
    const std::string configured = configuredBy(r.Path) + '\0' + remote;
    if (!cached(remotes_, configured, [&] { return singleUrl(r, remote); })) return false;
    const std::string key = sharedBy(r.Path) + '\0' + remote;
    const auto& target = cached(defaults_, key, [&] { return trackedDefaultFromFiles(r.Path, remote); });
    const std::optional<DefaultTarget>& tracked = target.settled ? target.target : askedDefault(r.Path, remote);
    if (!tracked || kBranchRefs + r.Branch == tracked->ref) return false;
    // Pushed: the caller took only records ahead 0 of the upstream the scan
    // counted, so the head is on it.
    const std::optional<bool> merged = mergedInto(r, tracked->commit);
    if (merged) return *merged;
    return engine_.git(r.Path, {"merge-base", "--is-ancestor", r.Head, tracked->commit}).ok();
  }

 private:
  struct FromFiles {
    bool settled = false;  // false: git must be asked
    std::optional<DefaultTarget> target;
  };
  struct BranchConfig {
    std::optional<std::string> remote;
    std::optional<std::string> merge;
  };
  template <typename Map, typename Make>
  static typename Map::mapped_type& cached(Map& map, const std::string& key, Make make) {
    auto found = map.find(key);
    if (found == map.end()) found = map.emplace(key, make()).first;
    return found->second;
  }

  // The branches' remotes and merge refs, the remotes' URLs and any URL
  // rewriting, once per configuration.
  const std::optional<ConfigValues>& configValues(const Repository& r) {
    return cached(configs_, configuredBy(r.Path), [&]() -> std::optional<ConfigValues> {
      auto listed = engine_.git(r.Path, {"config", "-z", "--show-scope", "--get-regexp",
                                         "^(branch\\..*\\.(remote|merge)|remote\\..*\\.(url|pushurl)|url\\..*)$"});
      ConfigValues values;
      if (!listed) {
        // No such variable at all is exit status 1 with nothing printed.
        if (listed.error().message == "git: exit status 1") return values;
        return std::nullopt;
      }
      for (ConfigEntry& entry : parseConfigList(*listed, true)) values[entry.key].push_back(std::move(entry));
      return values;
    });
  }

  // branch.<name>.remote and .merge as `git config --get` gives them (the last
  // value of each); nothing when one is written without a value, which the
  // per-branch commands read their own way.
  std::optional<BranchConfig> branchConfig(const Repository& r) {
    const std::optional<ConfigValues>& all = configValues(r);
    if (!all) return std::nullopt;
    BranchConfig config;
    for (const char* name : {"remote", "merge"}) {
      auto values = all->find("branch." + r.Branch + "." + name);
      if (values == all->end()) continue;
      const std::optional<std::string>& last = values->second.back().value;
      if (!last) return std::nullopt;
      (std::string(name) == "remote" ? config.remote : config.merge) = *last;
    }
    return config;
  }

  // Whether `remote` fetches from and pushes to one and the same URL, worked
  // out from the configuration's own answers where they settle it: a remote
  // with a URL in the repository's own config file has every URL that any
  // file gives it, rewritten as git rewrites them. To git, a remote that only
  // the user's files or the environment define is none of the repository's,
  // and one without a URL may come from the older remote files: git is asked
  // about those.
  bool singleUrl(const Repository& r, const std::string& remote) {
    if (!plainRemoteName(remote)) return false;
    if (const std::optional<ConfigValues>& all = configValues(r)) {
      const auto urls = all->find("remote." + remote + ".url");
      const auto local = [](const ConfigEntry& url) { return url.scope == "local"; };
      const bool inTheRepository = urls != all->end() && std::any_of(urls->second.begin(), urls->second.end(), local);
      const std::optional<RemoteUrls> given = inTheRepository ? remoteUrls(*all, remote) : std::nullopt;
      if (given) return oneMatchingUrl(given->fetch, given->push);
    }
    return !namedRemote(engine_, r.Path, remote);
  }

  // Any failure only means the record is not offered. What the files of a
  // plain repository settle holds for all its worktrees; git is asked in
  // each folder, as the refs it follows may be a worktree's own.
  const std::optional<DefaultTarget>& askedDefault(const std::string& path, const std::string& remote) {
    return cached(askedDefaults_, path + '\0' + remote, [&]() -> std::optional<DefaultTarget> {
      auto target = trackedDefaultFromGit(engine_, path, remote);
      if (!target) return std::nullopt;
      return *target;
    });
  }

  // The tracked default branch from the loose refs, where they are plain:
  // a symbolic HEAD naming one of the remote's own branches that is no
  // symbolic ref itself. git follows a longer chain to its end, but only so
  // deep, so that is left to git.
  FromFiles trackedDefaultFromFiles(const std::string& path, const std::string& remote) {
    const std::optional<PlainRepository>& plain = plainAt(path);
    const std::string prefix = "refs/remotes/" + remote + "/";
    const std::optional<LooseRef> head = plain ? readLooseRef(plain->identity, prefix + "HEAD") : std::nullopt;
    if (!head) return FromFiles{false, std::nullopt};
    // Packed refs are never symbolic: a HEAD that is no symbolic loose ref is none.
    if (head->kind != LooseRef::Kind::Symbolic) return FromFiles{true, std::nullopt};
    if (!head->value.starts_with(prefix)) return FromFiles{false, std::nullopt};
    const std::optional<LooseRef> tip = readLooseRef(plain->identity, head->value);
    if (!tip || tip->kind == LooseRef::Kind::Symbolic) return FromFiles{false, std::nullopt};
    std::string commit;
    if (tip->kind == LooseRef::Kind::Commit) {
      commit = tip->value;
    } else {
      auto verified = engine_.git(path, {"rev-parse", "--verify", head->value});
      if (!verified) return FromFiles{true, std::nullopt};
      commit = *verified;
    }
    return FromFiles{true, DefaultTarget{kBranchRefs + head->value.substr(prefix.size()), commit}};
  }

  // Whether the record's head is in `commit`, from the branch lists; only
  // while the branch still points at the head the scan saw. The list of
  // branches not merged is asked only for a branch the other does not settle.
  std::optional<bool> mergedInto(const Repository& r, const std::string& commit) {
    for (bool merged : {true, false}) {
      const std::string key = sharedBy(r.Path) + '\0' + commit + '\0' + (merged ? "merged" : "not merged");
      const auto& heads = cached(reachability_, key, [&]() -> std::optional<std::map<std::string, std::string>> {
        auto listed = engine_.git(r.Path, {"for-each-ref", (merged ? "--merged=" : "--no-merged=") + commit,
                                           "--format=%(objectname) %(refname)", kBranchRefs});
        if (!listed) return std::nullopt;
        std::map<std::string, std::string> byRef;
        for (const std::string& line : splitText(*listed, '\n')) {
          if (line.size() >= 42 && line[40] == ' ') byRef[line.substr(41)] = line.substr(0, 40);
        }
        return byRef;
      });
      if (!heads) return std::nullopt;
      auto found = heads->find(kBranchRefs + r.Branch);
      if (found != heads->end() && found->second == r.Head) return merged;
    }
    return std::nullopt;
  }

  // What the answers for a worktree folder are kept under: its repository
  // when that is plain, else the folder itself.
  const std::string& sharedBy(const std::string& path) {
    return cached(sharers_, path, [&] {
      const std::optional<PlainRepository>& plain = plainAt(path);
      return plain ? "repository " + plain->identity : "folder " + path;
    });
  }

  // What the configuration's answers for a worktree folder are kept under:
  // as `sharedBy`, unless the user's files may give one worktree of a
  // repository settings of its own.
  std::string configuredBy(const std::string& path) {
    const PlainRepositoryReader* reader = engine_.plainRepositories;
    if (reader == nullptr || reader->worktreesShareConfiguration()) return sharedBy(path);
    return "folder " + path;
  }

  // Each folder's files are read once per list.
  const std::optional<PlainRepository>& plainAt(const std::string& path) {
    return cached(plains_, path, [&] { return engine_.readPlain(path); });
  }

  const Engine& engine_;
  std::map<std::string, std::optional<PlainRepository>> plains_;
  std::map<std::string, std::string> sharers_;
  std::map<std::string, Result<std::vector<std::string>>> worktrees_;
  std::map<std::string, std::optional<ConfigValues>> configs_;
  std::map<std::string, bool> remotes_;  // fetches from and pushes to one URL
  std::map<std::string, FromFiles> defaults_;
  std::map<std::string, std::optional<DefaultTarget>> askedDefaults_;
  std::map<std::string, std::optional<std::map<std::string, std::string>>> reachability_;  // ref -> its commit now
};

// Whether the scanned record may be offered; any failing test drops it.
std::optional<CleanupCandidate> candidateFor(const Engine& engine, ListEligibility& eligibility,
                                             const Repository& record, bool discard) {
  // Commits to push: the head is not on its upstream.
  if (!record.Error.empty() || record.Detached || record.Ahead != 0) return std::nullopt;
  if (!eligibility.eligible(record)) return std::nullopt;
  CleanupCandidate candidate{record.Path, record.Branch, record.Name, {}, {}, false};
  if (record.NotCheckedOut) return candidate;
  if (visibleIndex(engine, record.Path) || idle(engine, record.Path)) return std::nullopt;
  if (!discard) {
    auto status = cleanupStatus(engine, record.Path);
    if (!status || !status->empty()) return std::nullopt;
  }
  auto manifest = discardManifest(engine, record.Path);
  if (!manifest) return std::nullopt;
  if (!manifest->files.empty() && !discard) return std::nullopt;
  candidate.Dirty = !manifest->files.empty();
  candidate.Files = std::move(manifest->files);
  candidate.Token = std::move(manifest->token);
  return candidate;
}

}  // namespace

Result<std::vector<CleanupCandidate>> cleanupList(const Engine& engine, const std::string& path) {
  auto canonicalPath = canonical(path);
  if (!canonicalPath) return canonicalPath.error();
  // A branch with commits to push is never offered, so its commits are not
  // read; nor is the main worktree, so its own state is not read either.
  const Report report = scanFor(engine, *canonicalPath, FocusNeeds{false, false});
  if (!report.Errors.empty()) return Error{report.Errors.front().Error};
  bool watched = false;
  for (const Repository& record : report.Repositories) watched = watched || record.Path == *canonicalPath;
  if (!watched) return Error{"repository is not watched"};
  auto identity = engine.common(*canonicalPath);
  if (!identity) return identity.error();
  auto settings = engine.policy(*canonicalPath);
  if (!settings) return settings.error();

  std::vector<CleanupCandidate> candidates;
  if (settings->Cleanup == "off") return candidates;
  const bool discard = on(settings->DiscardWorktree, false);
  std::map<std::string, bool> sameRepository;  // by record path: one identity lookup per folder
  ListEligibility eligibility(engine);
  for (const Repository& record : report.Repositories) {
    auto known = sameRepository.find(record.Path);
    if (known == sameRepository.end()) {
      auto id = engine.common(record.Path);
      known = sameRepository.emplace(record.Path, id && *id == *identity).first;
    }
    if (known->second) {
      if (auto candidate = candidateFor(engine, eligibility, record, discard)) candidates.push_back(std::move(*candidate));
    }
    // A failing check, the identity's too, only drops its record, so past the
    // deadline every later record would be dropped: the list would look
    // complete and is not.
    if (engine.ctx.expired()) return Error{kGitTimedOut, ErrorKind::DeadlineExceeded};
  }
  return candidates;
}

}  // namespace orvane::engine
