/*
 * Runs git commands in a repository folder and parses their text into the fields of a Repository.
 * inspect settles branch or detached HEAD, head and dirtiness, then hands an attached branch to
 * inspectBranch, which finds the upstream, calls counts and, when commits are ahead,
 * readWaitingCommits. Each step needs the earlier ones: r.Path first, r.Branch before
 * inspectBranch, r.Upstream before readWaitingCommits. Except for symbolic-ref, a failed command
 * ends the chain and its error is returned.
 */
#include "engine/branch_inspection.h"

#include <charconv>
#include <set>
#include <sstream>

#include "engine/json_writer.h"
#include "engine/ref_names.h"
#include "engine/split_text.h"

namespace orvane::engine {

namespace {

Result<std::vector<std::string>> changedFiles(const Engine& engine, const std::string& path,
                                              const std::string& sha) {
  // --root makes a parentless commit list its files and -m makes a merge do so; without them
  // diff-tree prints nothing for either. -z keeps unusual names unquoted.
  auto listed = engine.git(path, {"diff-tree", "--root", "-m", "--no-commit-id", "--name-only",
                                  "--no-renames", "-r", "-z", sha, "--"});
  if (!listed) return listed.error();
  std::vector<std::string> files;
  std::set<std::string> seen;
  // A merge lists the paths changed against each parent: each path once.
  for (std::string& file : splitText(*listed, '\0')) {
    // If one parent gives a, b and the other b, c, the result is a, b, c in that order.
    if (!file.empty() && seen.insert(file).second) files.push_back(std::move(file));
  }
  return files;
}

}  // namespace

MaybeError readWaitingCommits(const Engine& engine, Repository& r, const std::string& ref) {
  // Signature text would land in the parsed output when log.showSignature is set.
  auto log = engine.git(r.Path, {"log", "--no-show-signature", "--format=%h%x00%s", "-z",
                                 r.Upstream + ".." + ref, "--"});
  if (!log) return log.error();
  std::string text = *log;
  // Just one NUL goes, the last terminator: a NUL before it separates the hash from an empty
  // subject.
  if (!text.empty() && text.back() == '\0') text.pop_back();
  if (text.empty()) return std::nullopt;
  std::vector<std::string> pieces = splitText(text, '\0');
  // Pieces alternate hash and subject, so four pieces give commits at i = 0 and 2; an unpaired
  // last piece is ignored.
  for (size_t i = 0; i + 1 < pieces.size(); i += 2) {
    auto files = changedFiles(engine, r.Path, pieces[i]);
    if (!files) return files.error();
    r.Commits.push_back(Commit{pieces[i], pieces[i + 1], std::move(*files)});
  }
  return std::nullopt;
}

MaybeError inspect(const Engine& engine, Repository& r, CommitList commits) {
  // The full ref with its prefix removed: --short would print "heads/main"
  // when a tag is also called "main".
  if (auto symbolic = engine.git(r.Path, {"symbolic-ref", "--quiet", "HEAD"})) {
    // A HEAD pointing outside the branch refs keeps its full ref name.
    r.Branch = symbolic->starts_with(kBranchRefs) ? symbolic->substr(kBranchRefs.size()) : *symbolic;
  } else {
    // symbolic-ref fails when HEAD holds a commit directly; if this fails too, its error is the
    // one reported.
    auto head = engine.git(r.Path, {"rev-parse", "--verify", "HEAD"});
    if (!head) return head.error();
    r.Detached = true;
    r.Head = *head;
  }
  if (!r.Detached) {
    auto head = engine.git(r.Path, {"rev-parse", "--verify", "HEAD"});
    if (!head) return head.error();  // an unborn branch ends here
    r.Head = *head;
  }
  auto status = engine.git(r.Path, {"status", "--porcelain=v1", "-z", "--untracked-files=normal",
                                    "--ignore-submodules=none"});
  if (!status) return status.error();
  r.Dirty = !status->empty();
  if (r.Detached) {
    r.NoUpstream = true;
    return std::nullopt;
  }
  return inspectBranch(engine, r, "HEAD", commits);
}

MaybeError inspectBranch(const Engine& engine, Repository& r, const std::string& ref,
                         CommitList commits) {
  auto head = engine.git(r.Path, {"rev-parse", "--verify", ref});
  if (!head) return head.error();
  r.Head = *head;
  // Prints the configured upstream even when that ref no longer exists; counts then fails on it.
  auto upstream = engine.git(r.Path, {"for-each-ref", "--format=%(upstream)", kBranchRefs + r.Branch});
  if (!upstream) return upstream.error();
  r.Upstream = *upstream;
  r.NoUpstream = r.Upstream.empty();
  if (r.NoUpstream) return std::nullopt;
  auto counted = counts(engine, r.Path, ref, r.Upstream);
  if (!counted) return counted.error();
  r.Ahead = counted->ahead;
  r.Behind = counted->behind;
  r.Diverged = r.Ahead > 0 && r.Behind > 0;
  if (r.Ahead == 0 || commits == CommitList::Skip) return std::nullopt;
  return readWaitingCommits(engine, r, ref);
}

Result<AheadBehind> counts(const Engine& engine, const std::string& path, const std::string& ref,
                           const std::string& other) {
  // With three dots, the left number counts commits only in ref: "2 3" means ahead 2, behind 3.
  auto output = engine.git(path, {"rev-list", "--left-right", "--count", ref + "..." + other, "--"});
  if (!output) return output.error();
  std::istringstream fields(*output);
  std::vector<std::string> numbers;
  for (std::string field; fields >> field;) numbers.push_back(field);
  if (numbers.size() != 2) return Error{"invalid git ahead/behind count"};
  std::int64_t values[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    const std::string& field = numbers[i];
    auto [end, failure] = std::from_chars(field.data(), field.data() + field.size(), values[i]);
    // from_chars stops at the first non-digit without failing, so "12x" is caught by the end
    // check.
    if (failure != std::errc() || end != field.data() + field.size()) {
      return Error{"parse count " + quoted(field) + ": invalid number"};
    }
  }
  return AheadBehind{values[0], values[1]};
}

}  // namespace orvane::engine
