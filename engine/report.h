#pragma once

// The scan's picture of every local branch under the watched folders, and the
// JSON form in which the "scan" verb prints it.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/safety_settings.h"

namespace orvane::engine {

class JsonWriter;

/// A problem with one path; the path is empty for a problem of the whole run.
struct ScanError {
  std::string Path;
  std::string Error;

  bool operator==(const ScanError&) const = default;
};

/// One commit waiting to be pushed.
struct Commit {
  std::string SHA;                 // git's abbreviated object name
  std::string Subject;
  std::vector<std::string> Files;  // distinct paths, in git's order

  bool operator==(const Commit&) const = default;
};

/// One branch entry: the branch checked out in one worktree, or a local branch
/// checked out nowhere.
struct Repository {
  std::string Path;      // canonical worktree path; for a branch checked out nowhere, where the repository was found
  std::string RepoPath;  // the repository's first listed worktree, as git prints it
  std::string Name;      // last element of RepoPath
  std::string Branch;    // short name; empty when detached
  std::string Upstream;  // full ref name, e.g. refs/remotes/origin/main; empty when none
  std::string Head;      // full object name of the branch's head commit
  std::int64_t Ahead = 0;
  std::int64_t Behind = 0;
  bool Diverged = false;
  bool Dirty = false;
  bool Detached = false;
  bool NoUpstream = false;
  bool NotCheckedOut = false;
  bool Production = false;
  SafetySettings Safety;        // the repository's effective settings
  std::vector<Commit> Commits;  // waiting to be pushed, newest first
  std::string Error;            // why the entry could not be inspected completely
  std::vector<std::string> MissingWorktrees;
  std::string PruneToken;

  bool operator==(const Repository&) const = default;
};

struct Report {
  std::vector<Repository> Repositories;  // sorted by Path, then Branch
  std::vector<ScanError> Errors;         // problems that make the scan incomplete
  std::vector<ScanError> Warnings;       // paths that could not be read for lack of permission
};

void writeJson(JsonWriter& json, const ScanError& error);
void writeJson(JsonWriter& json, const Commit& commit);
void writeJson(JsonWriter& json, const Repository& repository);
void writeJson(JsonWriter& json, const Report& report);

}  // namespace orvane::engine
