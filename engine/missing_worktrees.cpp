/*
 * Finds listed worktrees whose folders are gone and derives a token from them and from the
 * registrations a prune could remove. The preview tests each listed path first and looks up the
 * repository's identity only when one is missing. It then walks the registration area under that
 * identity, and the pairs found there go into the hash. The walk is all or nothing: a single
 * unclear registration gives an error and no token, while the missing paths found so far are still
 * returned. The code here only reads.
 */
#include "engine/missing_worktrees.h"

#include <algorithm>

#include "engine/canonical_path.h"
#include "engine/folder_entries.h"
#include "engine/json_writer.h"
#include "engine/sha256.h"
#include "engine/worktree_paths.h"

namespace orvane::engine {

// Key names, key order and element order all feed the hash, so the same state gives the same token
// only if both lists arrive in the same order.
std::string pruneToken(const std::vector<std::string>& missing,
                       const std::vector<std::string>& eligible) {
  JsonWriter json;
  json.beginObject();
  json.key("Missing");
  json.stringArray(missing);
  json.key("Eligible");
  json.stringArray(eligible);
  json.endObject();
  return sha256Hex(json.text());
}

namespace {

const char kRepairFirst[] = "unrecognized worktree location; repair it in Git first";

// The worktree folder a registration's gitdir text names: the text less one
// trailing newline and less its last element, which must be ".git".
Result<std::string> registeredFolder(const std::string& registration) {
  auto text = readRegularFile(joinPath(registration, "gitdir"), kMaxRepositoryFile);
  if (!text) return text.error();
  std::string gitdir = *text;
  if (!gitdir.empty() && gitdir.back() == '\n') gitdir.pop_back();
  // A relative path is refused too: "/a/wt/.git" passes, "wt/.git" does not.
  size_t slash = gitdir.find_last_of('/');
  if (gitdir.empty() || gitdir.front() != '/' || gitdir.substr(slash + 1) != ".git") {
    return Error{kRepairFirst};
  }
  // With "/.git" the slash is at 0, so one character is kept to give "/" instead of an empty path.
  return cleanPath(gitdir.substr(0, slash == 0 ? 1 : slash));
}

// True when a present worktree's ".git" file leads back to `registration`.
bool pointsBackTo(const std::string& folder, const std::string& registration) {
  auto text = readRegularFile(joinPath(folder, ".git"), kMaxRepositoryFile);
  if (!text) return false;
  std::string target = *text;
  const std::string prefix = "gitdir: ";
  if (target.size() > 7 && target.rfind(prefix, 0) == 0) target.erase(0, prefix.size());
  if (!target.empty() && target.back() == '\n') target.pop_back();
  // A relative target starts at the worktree: "../r/.git/worktrees/wt" in "/a/wt" becomes
  // "/a/r/.git/worktrees/wt".
  if (target.empty() || target.front() != '/') target = cleanPath(joinPath(folder, target));
  auto resolved = canonical(target);
  // Only the target is resolved through links, so the registration must already be canonical to
  // match.
  return resolved && *resolved == registration;
}

// Walks the registration area of the repository `id` and lists, for every
// registration that may be pruned, its folder and its worktree folder.
MaybeError collectEligible(const std::string& id, const std::vector<std::string>& missing,
                           std::vector<std::string>& eligible) {
  std::string area = joinPath(id, "worktrees");
  auto entries = readFolder(area);
  if (!entries) return entries.error();
  for (const FolderEntry& entry : *entries) {
    if (!entry.isFolder) return Error{"unrecognized worktree registration; repair it in Git first"};
    std::string registration = joinPath(area, entry.name);
    // No error means the file exists. Only NotExist counts as unlocked; any other failure stops
    // the walk.
    MaybeError locked = lookUp(joinPath(registration, "locked"));
    if (!locked) continue;  // locked worktrees are never pruned
    if (locked->kind != ErrorKind::NotExist) return locked;
    auto folder = registeredFolder(registration);
    if (!folder) return folder.error();
    MaybeError present = lookUp(*folder);
    if (present && present->kind == ErrorKind::NotExist) {
      // A folder that is gone but not in the caller's list means the two readings differ. The
      // reverse is allowed: a locked worktree can be missing without being eligible.
      if (std::find(missing.begin(), missing.end(), *folder) == missing.end()) {
        return Error{"worktree registrations changed; rescan first"};
      }
      eligible.push_back(registration);
      eligible.push_back(*folder);
    } else if (present) {
      return present;
    } else if (!pointsBackTo(*folder, registration)) {
      return Error{"existing worktree needs repair in Git: " + *folder};
    }
  }
  return std::nullopt;
}

// A bare repository lists only its linked worktrees, so its first listed
// worktree has a registration; a main worktree never has one.
bool hasRegistration(const std::string& id, const std::string& worktree) {
  std::string area = joinPath(id, "worktrees");
  auto entries = readFolder(area);
  if (!entries) return false;
  for (const FolderEntry& entry : *entries) {
    // A registration that cannot be read counts as no match here and does not stop the search.
    auto folder = registeredFolder(joinPath(area, entry.name));
    if (folder && *folder == worktree) return true;
  }
  return false;
}

}  // namespace

MissingWorktreePreview missingWorktreePreview(const Engine& engine, const std::string& path,
                                              const std::vector<std::string>* paths,
                                              const std::string* knownId) {
  MissingWorktreePreview preview;
  std::vector<std::string> listed;
  if (paths != nullptr) {
    listed = *paths;
  } else if (auto read = engine.worktrees(path)) {
    listed = std::move(*read);
  } else {
    preview.error = read.error();
    return preview;
  }
  // The first entry may be the main worktree, so it is tested separately below.
  for (size_t i = 1; i < listed.size(); ++i) {
    if (worktreeMissing(listed[i])) preview.missing.push_back(listed[i]);
  }
  bool firstMissing = !listed.empty() && worktreeMissing(listed[0]);
  if (preview.missing.empty() && !firstMissing) return preview;

  Result<std::string> id = knownId != nullptr ? Result<std::string>(*knownId) : engine.common(path);
  if (!id) {
    // The error path sorts too, as callers are promised byte order.
    std::sort(preview.missing.begin(), preview.missing.end());
    preview.error = id.error();
    return preview;
  }
  // This must come before the sort, since it appends the first entry at the end.
  if (firstMissing && hasRegistration(*id, listed[0])) preview.missing.push_back(listed[0]);
  std::sort(preview.missing.begin(), preview.missing.end());
  if (preview.missing.empty()) return preview;

  std::vector<std::string> eligible;
  preview.error = collectEligible(*id, preview.missing, eligible);
  // After an error the pairs may be incomplete, so they are not hashed. If every missing worktree
  // is locked, there are no pairs and the token stays empty without an error.
  if (!preview.error && !eligible.empty()) preview.token = pruneToken(preview.missing, eligible);
  return preview;
}

}  // namespace orvane::engine
