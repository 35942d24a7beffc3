#include "engine/waiting_commits.h"

#include <set>

#include "engine/branch_inspection.h"
#include "engine/split_text.h"

namespace orvane::engine {

std::optional<std::vector<Commit>> parseWaitingCommits(const std::string& text) {
  std::vector<Commit> commits;
  std::set<std::string> seen;  // the paths of the current commit, over all its parents
  bool firstPath = false;
  const std::vector<std::string> pieces = splitText(text, '\0');
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    std::string piece = pieces[i];
    // A path git prints never begins with "/", so this starts a commit.
    if (piece.starts_with("/")) {
      if (i + 1 >= pieces.size()) return std::nullopt;
      const std::string sha = piece.substr(1);
      const std::string& subject = pieces[++i];
      // With each parent's diff apart, a merge comes once per parent, in a row.
      if (commits.empty() || commits.back().SHA != sha) {
        commits.push_back(Commit{sha, subject, {}});
        seen.clear();
      }
      firstPath = true;
      continue;
    }
    if (piece.empty()) continue;
    if (commits.empty()) return std::nullopt;
    if (firstPath) {
      if (!piece.starts_with("\n")) return std::nullopt;
      piece.erase(0, 1);
      firstPath = false;
      if (piece.empty()) return std::nullopt;
    }
    if (seen.insert(piece).second) commits.back().Files.push_back(std::move(piece));
  }
  return commits;
}

MaybeError readWaitingCommitsAtOnce(const Engine& engine, Repository& r, const std::string& ref) {
  // The same paths, in the same order, as diff-tree gives each commit: the
  // porcelain's own order file and submodule setting are put aside, every
  // parent of a merge is compared and a root commit lists its files.
  auto log = engine.git(r.Path, {"-c", "diff.orderFile=/dev/null", "-c", "diff.ignoreSubmodules=none",
                                 "log", "--no-show-signature", "--no-color", "--format=/%h%x00%s", "-z",
                                 "--name-only", "--no-renames", "--diff-merges=separate", "--root",
                                 r.Upstream + ".." + ref, "--"});
  std::optional<std::vector<Commit>> commits;
  if (log) commits = parseWaitingCommits(*log);
  if (!commits || static_cast<std::int64_t>(commits->size()) != r.Ahead) {
    return readWaitingCommits(engine, r, ref);
  }
  for (Commit& commit : *commits) r.Commits.push_back(std::move(commit));
  return std::nullopt;
}

}  // namespace orvane::engine
