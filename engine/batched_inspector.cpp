#include "engine/batched_inspector.h"

#include <charconv>

#include "engine/ref_names.h"
#include "engine/split_text.h"
#include "engine/waiting_commits.h"

namespace orvane::engine {

const char kBranchListFormat[] =
    "--format=%(refname)%00%(objectname)%00%(upstream)%00%(upstream:short)%00%(upstream:track,nobracket)%00"
    "%(worktreepath)";

namespace {

bool readCount(const std::string& text, std::int64_t& value) {
  auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  return failure == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

std::vector<ListedBranch> parseBranchList(const std::string& text) {
  std::vector<ListedBranch> branches;
  // Only a worktree path can hold a newline, and it comes last: such a line
  // is cut short and its branch is checked out anyway.
  for (const std::string& line : splitText(text, '\n')) {
    std::vector<std::string> fields = splitText(line, '\0');
    if (fields.size() != 6 || !fields[0].starts_with(kBranchRefs)) continue;
    branches.push_back(
        ListedBranch{fields[0].substr(kBranchRefs.size()), fields[1], fields[2], fields[3], fields[4], fields[5]});
  }
  return branches;
}

std::optional<AheadBehind> parseTrack(const std::string& track) {
  AheadBehind counts;
  if (track.empty()) return counts;
  for (const std::string& part : splitText(track, ',')) {
    const std::string word = part.starts_with(" ") ? part.substr(1) : part;
    if (word.starts_with("ahead ") && readCount(word.substr(6), counts.ahead)) continue;
    if (word.starts_with("behind ") && readCount(word.substr(7), counts.behind)) continue;
    return std::nullopt;
  }
  return counts;
}

RepositoryInspection BatchedRepositoryInspector::inspectRepository(const RepositoryUnit& unit) {
  if (!unit.listBranches) return exact_.inspectRepository(unit);
  auto listing = engine_.git(unit.foundPath, {"for-each-ref", kBranchListFormat, kBranchRefs});
  if (!listing) return exact_.inspectRepository(unit);
  const std::vector<ListedBranch> branches = parseBranchList(*listing);

  RepositoryInspection inspection;
  for (const UnitWorktree& worktree : unit.worktrees) {
    Repository entry = unit.shared;
    entry.Path = worktree.path;
    if (!inspectWorktree(entry, worktree.listed, branches)) {
      entry = unit.shared;
      entry.Path = worktree.path;
      if (MaybeError failure = inspect(engine_, entry)) entry.Error = failure->message;
    }
    inspection.entries.push_back(std::move(entry));
  }
  for (const ListedBranch& branch : branches) {
    if (!branch.worktree.empty()) continue;
    Repository entry = unit.shared;
    entry.Path = unit.foundPath;
    entry.Branch = branch.name;
    entry.NotCheckedOut = true;
    if (MaybeError failure = fillBranch(entry, branch, kBranchRefs + branch.name)) entry.Error = failure->message;
    inspection.entries.push_back(std::move(entry));
  }
  return inspection;
}

// False when the listed state cannot be trusted to give what the worktree's
// own commands would; the caller then runs those.
bool BatchedRepositoryInspector::inspectWorktree(Repository& entry, const ListedWorktree& listed,
                                                 const std::vector<ListedBranch>& branches) {
  if (listed.detached) {
    std::optional<bool> dirty = agreeingDirty(entry.Path, listed.head, "(detached)", "");
    if (!dirty) return false;
    entry.Detached = true;
    entry.Head = listed.head;
    entry.Dirty = *dirty;
    entry.NoUpstream = true;
    return true;
  }
  if (!listed.branchRef.starts_with(kBranchRefs)) return false;
  const std::string name = listed.branchRef.substr(kBranchRefs.size());
  const ListedBranch* branch = nullptr;
  for (const ListedBranch& candidate : branches) {
    if (candidate.name == name) branch = &candidate;
  }
  // An unborn branch has no ref yet; its error text comes from git itself,
  // and so does that of an upstream whose ref is gone.
  if (branch == nullptr || branch->head != listed.head) return false;
  if (!branch->upstream.empty() && branch->track == "gone") return false;
  std::optional<bool> dirty = agreeingDirty(entry.Path, listed.head, name, branch->upstreamShort);
  if (!dirty) return false;
  entry.Branch = name;
  entry.Dirty = *dirty;
  if (MaybeError failure = fillBranch(entry, *branch, "HEAD")) entry.Error = failure->message;
  return true;
}

// Whether the worktree has changes or untracked files, read only when its
// status names the head, branch and upstream that git listed for it: the
// list was made in another folder, and the user's files may give one
// worktree a branch configuration of its own. git never shortens two
// existing refs to one name, so only a missing upstream can be mistaken.
std::optional<bool> BatchedRepositoryInspector::agreeingDirty(const std::string& path,
                                                              const std::string& head,
                                                              const std::string& branch,
                                                              const std::string& upstream) {
  auto status = engine_.git(path, {"status", "--porcelain=v2", "--branch", "-z", "--no-ahead-behind",
                                   "--untracked-files=normal", "--ignore-submodules=none"});
  if (!status) return std::nullopt;
  std::string oid, shown, shownUpstream;
  bool dirty = false, upstreamFound = false;
  for (const std::string& field : splitText(*status, '\0')) {
    if (field.empty()) continue;
    if (!field.starts_with("# ")) {
      dirty = true;  // the headers come first; anything else is a change
      break;
    }
    if (field.starts_with("# branch.oid ")) oid = field.substr(13);
    if (field.starts_with("# branch.head ")) shown = field.substr(14);
    if (field.starts_with("# branch.upstream ")) shownUpstream = field.substr(18);
    if (field.starts_with("# branch.ab ")) upstreamFound = true;
  }
  if (oid != head || shown != branch || shownUpstream != upstream) return std::nullopt;
  if (!upstream.empty() && !upstreamFound) return std::nullopt;
  return dirty;
}

MaybeError BatchedRepositoryInspector::fillBranch(Repository& entry, const ListedBranch& branch,
                                                  const std::string& ref) {
  entry.Head = branch.head;
  entry.Upstream = branch.upstream;
  entry.NoUpstream = entry.Upstream.empty();
  if (entry.NoUpstream) return std::nullopt;
  std::optional<AheadBehind> counted = parseTrack(branch.track);
  if (!counted) {
    // A gone upstream: git's own words for it come from the counting command.
    auto exact = counts(engine_, entry.Path, ref, entry.Upstream);
    if (!exact) return exact.error();
    counted = *exact;
  }
  entry.Ahead = counted->ahead;
  entry.Behind = counted->behind;
  entry.Diverged = entry.Ahead > 0 && entry.Behind > 0;
  if (entry.Ahead == 0 || !waitingCommits_) return std::nullopt;
  return readWaitingCommitsAtOnce(engine_, entry, ref);
}

}  // namespace orvane::engine
