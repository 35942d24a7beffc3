/*
 * Checks that the batched scan needs few git processes and still reports the same as
 * `GitRepositoryInspector`, which serves as the reference. The scan test builds its repositories,
 * resets the call counter, scans once and checks the count before the reference scan runs. Two
 * further tests feed the text parsers behind the batching directly, with well-formed and malformed
 * input.
 */
#include "engine/batched_inspector.h"

#include <gtest/gtest.h>

#include "engine/scan.h"
#include "engine/waiting_commits.h"
#include "tests/engine/golden_workspace.h"
#include "tests/engine/report_json.h"

namespace orvane::engine {
namespace {

using testing::GoldenWorkspace;
using testing::jsonOf;
using namespace std::string_literals;

class BatchedInspectorTest : public GoldenWorkspace {
 protected:
  // The runner starts git with the counter's environment, so its calls can be counted. The counter
  // comes from the base class and therefore exists before this member is built.
  BatchedInspectorTest() : counted(counter.environment()) {}

  Engine countedEngine() {
    Engine engine = makeEngine();
    engine.runner = &counted;
    engine.config.WatchedFolders = {path("w")};
    return engine;
  }

  ProcessGitRunner counted;
};

TEST_F(BatchedInspectorTest, ScanRunsThreeProcessesPerRepositoryPlusOnePerWorktreeAndWaitingBranch) {
  // app: main waiting with a merge, a linked worktree waiting and dirty, a
  // branch only behind and one without upstream. lib: in sync, plus a
  // detached worktree. The linked worktrees lie outside the watched folder:
  // each folder the walk meets costs one identity lookup of its own.
  const std::string app = publishedRepository("app");
  git(app, {"branch", "behind"});
  git(app, {"push", "-q", "-u", "origin", "behind"});
  commit(app, "a.txt", "a\n", "A");
  // Moves only the remote branch on to commit A; the local "behind" keeps the first commit and so
  // is behind by one and ahead by none.
  git(app, {"push", "-q", "origin", "main:behind"});
  git(app, {"checkout", "-q", "-b", "side"});
  commit(app, "s.txt", "s\n", "Side");
  git(app, {"checkout", "-q", "main"});
  commit(app, "m.txt", "m\n", "Main");
  git(app, {"merge", "-q", "--no-ff", "-m", "Merge", "side"});
  git(app, {"worktree", "add", "-q", "-b", "feature", path("linked/app-feature"), "origin/main"});
  git(path("linked/app-feature"), {"push", "-q", "-u", "origin", "feature"});
  commit(path("linked/app-feature"), "f.txt", "f\n", "Feature");
  writeFile(path("w/app-feature/untracked"), "u\n");
  const std::string lib = publishedRepository("lib");
  git(lib, {"worktree", "add", "-q", "--detach", path("linked/lib-detached")});

  Engine engine = countedEngine();
  // Drops the calls made while building the repositories.
  counter.reset();
  const Report batched = scan(engine);
  // app may use 3 + 2 worktrees + 2 waiting branches (main and feature) = 7, lib 3 + 2 + 0 = 5, so
  // 12 in total.
  EXPECT_LE(counter.count(), (3u + 2 + 2) + (3u + 2 + 0));
  for (const testing::GitCall& call : counter.calls()) {
    EXPECT_FALSE(call.args.starts_with("diff-tree") || call.args.starts_with("symbolic-ref")) << call.args;
  }

  GitRepositoryInspector exact(engine);
  EXPECT_EQ(jsonOf(batched), jsonOf(scan(engine, exact)));
  // Four records for app (main, feature, behind, side) and two for lib (main and the detached
  // worktree).
  EXPECT_EQ(batched.Repositories.size(), 6u);
}

TEST(BranchListTest, TrackTextsGiveCountsOrNothing) {
  // Empty text means level with the upstream, hence 0 and 0. "gone" has no counts, and one bad
  // half, as in "ahead 2,behind", voids the whole text.
  const struct {
    std::string track;
    std::optional<std::pair<int, int>> counts;
  } cases[] = {
      {"", std::pair{0, 0}},
      {"ahead 2", std::pair{2, 0}},
      {"behind 13", std::pair{0, 13}},
      {"ahead 2, behind 1", std::pair{2, 1}},
      {"gone", std::nullopt},
      {"ahead two", std::nullopt},
      {"ahead 2,behind", std::nullopt},
  };
  for (const auto& c : cases) {
    std::optional<AheadBehind> parsed = parseTrack(c.track);
    ASSERT_EQ(parsed.has_value(), c.counts.has_value()) << c.track;
    if (!parsed) continue;
    EXPECT_EQ(parsed->ahead, c.counts->first) << c.track;
    EXPECT_EQ(parsed->behind, c.counts->second) << c.track;
  }
}

TEST(WaitingCommitsTest, MergesComeOnceWithEachPathOnceAndOddShapesAreRefused) {
  // The merge m1 appears twice, with paths b, a and then a, c; they join to b, a, c. A slash
  // inside a subject, as in "Root /x", starts no new commit. The s suffix keeps the embedded NUL
  // bytes.
  const std::string text = "/m1\0Merge\0\nb\0a\0/m1\0Merge\0\na\0c\0/e1\0Empty\0/r1\0Root /x\0\nf\0"s;
  auto commits = parseWaitingCommits(text);
  ASSERT_TRUE(commits);
  ASSERT_EQ(commits->size(), 3u);
  EXPECT_EQ((*commits)[0], (Commit{"m1", "Merge", {"b", "a", "c"}}));
  EXPECT_EQ((*commits)[1], (Commit{"e1", "Empty", {}}));
  EXPECT_EQ((*commits)[2], (Commit{"r1", "Root /x", {"f"}}));

  EXPECT_FALSE(parseWaitingCommits("/m1\0Merge\0b\0"s));  // no newline before the paths
  EXPECT_FALSE(parseWaitingCommits("b\0/m1\0M\0"s));      // a path before any commit
  EXPECT_FALSE(parseWaitingCommits("/m1"s));              // no subject
}

}  // namespace
}  // namespace orvane::engine
