// The "cleanup-list" answer: every finished branch of one repository that may
// be removed, with what its removal would discard.

#include <map>

#include "engine/canonical_path.h"
#include "engine/cleanup.h"
#include "engine/discard_manifest.h"
#include "engine/json_writer.h"
#include "engine/scan.h"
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

// Whether the scanned record may be offered; any failing test drops it.
std::optional<CleanupCandidate> candidateFor(const Engine& engine, const Repository& record, bool discard) {
  if (!record.Error.empty() || record.Detached) return std::nullopt;
  if (cleanupEligible(engine, record, false)) return std::nullopt;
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
  const Report report = scanFor(engine, *canonicalPath);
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
  for (const Repository& record : report.Repositories) {
    auto known = sameRepository.find(record.Path);
    if (known == sameRepository.end()) {
      auto id = engine.common(record.Path);
      known = sameRepository.emplace(record.Path, id && *id == *identity).first;
    }
    if (!known->second) continue;
    if (auto candidate = candidateFor(engine, record, discard)) candidates.push_back(std::move(*candidate));
    // A failing check only drops its record, so past the deadline every later
    // record would be dropped too: the list would look complete and is not.
    if (engine.ctx.expired()) return Error{kGitTimedOut, ErrorKind::DeadlineExceeded};
  }
  return candidates;
}

}  // namespace orvane::engine
