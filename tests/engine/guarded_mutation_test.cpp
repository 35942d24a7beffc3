/*
 * Runs the engine's repository actions on real git repositories and compares the exact refusal, or
 * "ok", that each one ends with. A test first shapes the state (settings, a lock file, a second
 * worktree, index flags), then sends one verb through act and reads resultOf. Several tests set
 * two obstacles at once, so the message also proves which guard answers first. The last two tests
 * go below act and call unchanged and mutate directly.
 */
#include "engine/guarded_mutation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "engine/branch_inspection.h"
#include "engine/scan.h"
#include "tests/engine/action_fixture.h"

namespace orvane::engine {
namespace {

class GuardedMutationTest : public testing::ActionFixture {};

// Both obstacles hold at once: work is a production repository and push is switched off. "" and
// "Work" stop at the confirmation, so the comparison is case-sensitive; only "work" gets as far as
// the safety setting.
TEST_F(GuardedMutationTest, ConfirmationComesBeforeTheSwitch) {
  configure("\"production_repos\":[\"" + work + "\"],\"safety_defaults\":{\"push_existing\":false}");
  const struct {
    std::string confirm;
    std::string message;
  } cases[] = {
      {"", "production repository: --confirm must exactly match \"work\""},
      {"Work", "production repository: --confirm must exactly match \"work\""},
      {"work", "push is disabled in safety settings"},
  };
  for (const auto& c : cases) EXPECT_EQ(resultOf(act("push", work, "main", c.confirm)), c.message) << c.confirm;
}

// Both settings are on, so the refusal can only come from the typed name. "work " with its
// trailing blank must fail too: the name is not trimmed.
TEST_F(GuardedMutationTest, RewriteAndDeleteRemoteNeedTheTypedName) {
  configure("\"safety_defaults\":{\"rewrite_history\":true,\"delete_remote\":true}");
  for (const char* verb : {"rewrite", "delete-remote"}) {
    for (const char* confirm : {"", "work "}) {
      EXPECT_EQ(resultOf(act(verb, work, "main", confirm)), "--confirm must exactly match \"work\"") << verb;
    }
  }
}

TEST_F(GuardedMutationTest, PullOfADirtyWorktreeIsRefusedBeforeTheLock) {
  configure("\"safety_defaults\":{\"pull_rebase\":true}");
  writeFile(work + "/README", "edited\n");
  const std::string lock = work + "/.git/orvane-action.lock";
  writeFile(lock, "");  // would be named if the lock were tried
  for (const char* verb : {"pull", "rebase"}) {
    // Both verbs share one text, so rebase also reports "pull refused".
    EXPECT_EQ(resultOf(act(verb, work, "main")),
              "branch is not checked out or has uncommitted changes; pull refused");
  }
  std::filesystem::remove(lock);
}

// The lock lies in the main repository's git directory, yet it stops an action started from the
// linked worktree.
TEST_F(GuardedMutationTest, ALeftoverLockBlocksEveryWorktreeButNotTheScan) {
  const std::string linked = path("ws/linked");
  git(work, {"worktree", "add", "-q", "-b", "feature", linked});
  const std::string lock = work + "/.git/orvane-action.lock";
  writeFile(lock, "");
  // The callback grants the approval to publish, which leaves the lock as the reason for the
  // refusal.
  EXPECT_EQ(resultOf(act("publish", linked, "feature", "", [](Engine& e) { e.approvePublish = true; })),
            "repository action already running (or stale " + lock + "): open " + lock + ": file exists");
  Engine engine = makeEngine();
  engine.config.WatchedFolders = {watched};
  EXPECT_TRUE(scan(engine).Errors.empty());
  struct stat info {};
  EXPECT_EQ(::stat(lock.c_str(), &info), 0) << "another run's lock must stay";
  std::filesystem::remove(lock);
}

TEST_F(GuardedMutationTest, AnOperationInProgressBlocksOnlyItsWorktree) {
  const std::string linked = path("ws/linked");
  git(work, {"worktree", "add", "-q", "-b", "feature", linked});
  // Both branches change README from the same base, so merging side into feature must conflict.
  commitFile(linked, "README", "feature\n", "Feature");
  git(work, {"checkout", "-q", "-b", "side"});
  commitFile(work, "README", "side\n", "Side");
  git(work, {"checkout", "-q", "main"});
  // The failed merge stays unfinished in the linked worktree; without it the next push would have
  // nothing to be refused for.
  ASSERT_FALSE(runner.run(Deadline::after(kRunDeadline), linked, {"merge", "side"}).ok());
  EXPECT_EQ(resultOf(act("push", linked, "feature")), "finish the existing git operation first");
  EXPECT_EQ(resultOf(act("push", work, "main")), "ok");
}

// A skip-worktree flag makes git status pass over edits to README. Push is allowed regardless,
// while pull and rebase are refused with the file named.
TEST_F(GuardedMutationTest, HiddenIndexEntriesStopOnlyVerbsThatTouchTheWorktree) {
  git(work, {"update-index", "--skip-worktree", "README"});
  const std::string hidden = "index flags can hide uncommitted changes; resolve in git first: README";
  EXPECT_EQ(resultOf(act("push", work, "main")), "ok");
  EXPECT_EQ(resultOf(act("pull", work, "main")), hidden);
  configure("\"safety_defaults\":{\"pull_rebase\":true}");
  EXPECT_EQ(resultOf(act("rebase", work, "main")), hidden);
}

TEST_F(GuardedMutationTest, UnchangedNoticesAMovedBranch) {
  Engine engine = makeEngine();
  Repository r;
  r.Path = work;
  // Records the branch state that unchanged compares with below.
  ASSERT_FALSE(inspect(engine, r));
  EXPECT_FALSE(unchanged(engine, r));
  writeFile(work + "/new.txt", "n\n");
  ASSERT_FALSE(unchanged(engine, r));
  EXPECT_TRUE(r.Dirty) << "the fresh dirty state is kept";

  // A new commit moves the branch; the untracked file before it only made the worktree dirty,
  // which is no error.
  commitFile(work, "more.txt", "m\n", "Moved on");
  const MaybeError moved = unchanged(engine, r);
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->message, "branch changed during action; rescan first");
}

// The record has just a path and a name and was never inspected, which is enough for an unknown
// verb to be refused.
TEST_F(GuardedMutationTest, OnlyTheNineVerbsAreActions) {
  ActionLog log;
  Repository r;
  r.Path = work;
  r.Name = "work";
  const MaybeError unknown = mutate(makeEngine(), r, "fetch", "", log);
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->message, "unknown action");
}

}  // namespace
}  // namespace orvane::engine
