/*
 * Checks the worktree state queries against real repositories that git itself has put into each
 * state: a conflicted merge, flagged index entries and a stopped rebase. The queries return an
 * empty MaybeError when nothing stands in the way, so EXPECT_FALSE there means the worktree may be
 * used. The last two tests cover recoverRebase, which aborts the rebase and hands back the error
 * it was given, with the abort's own failure added if there is one.
 */
#include "engine/worktree_state.h"

#include <gtest/gtest.h>

#include "tests/engine/git_fixture.h"

namespace orvane::engine {
namespace {

class WorktreeStateTest : public testing::GitFixture {};

TEST_F(WorktreeStateTest, AMergeInOneWorktreeBlocksOnlyThatWorktree) {
  const std::string repo = makeRepo("repo");
  const std::string linked = path("linked");
  git(repo, {"worktree", "add", "-q", "-b", "feature", linked});
  // This commit and the one on "other" give a.txt different contents, so merging them must stop
  // with a conflict.
  commitFile(linked, "a.txt", "feature\n", "Feature side");
  git(repo, {"checkout", "-q", "-b", "other"});
  commitFile(repo, "a.txt", "other\n", "Other side");
  const Engine engine = makeEngine();
  EXPECT_FALSE(idle(engine, linked));

  ASSERT_FALSE(runner.run(Deadline::after(kRunDeadline), linked, {"merge", "other"}).ok());  // conflict
  const MaybeError busy = idle(engine, linked);
  ASSERT_TRUE(busy);
  EXPECT_EQ(busy->message, "finish the existing git operation first");
  // Git keeps the merge state in each worktree's own git directory, so the main worktree stays
  // idle.
  EXPECT_FALSE(idle(engine, repo));
  EXPECT_FALSE(rebasing(engine, linked));
}

TEST_F(WorktreeStateTest, IndexFlagsThatHideChangesAreRefused) {
  const std::string repo = makeRepo("repo");
  commitFile(repo, "dir/file.txt", "x\n", "Second");
  const Engine engine = makeEngine();
  EXPECT_FALSE(visibleIndex(engine, repo));
  for (const char* flag : {"--skip-worktree", "--assume-unchanged"}) {
    git(repo, {"update-index", flag, "dir/file.txt"});
    const MaybeError hidden = visibleIndex(engine, repo);
    ASSERT_TRUE(hidden) << flag;
    EXPECT_EQ(hidden->message, "index flags can hide uncommitted changes; resolve in git first: dir/file.txt");
    // Skipping the two dashes turns --skip-worktree into --no-skip-worktree, which clears the flag
    // so that the next round tests the other one alone.
    git(repo, {"update-index", std::string("--no-") + (flag + 2), "dir/file.txt"});
  }
}

TEST_F(WorktreeStateTest, AStoppedRebaseIsAbortedEvenAfterTheRunsDeadline) {
  const std::string repo = makeRepo("repo");
  git(repo, {"checkout", "-q", "-b", "topic"});
  const std::string topicHead = commitFile(repo, "README", "topic\n", "Topic");
  git(repo, {"checkout", "-q", "main"});
  const std::string mainHead = commitFile(repo, "README", "main\n", "Main");
  git(repo, {"checkout", "-q", "topic"});

  Engine engine = makeEngine();
  // Both branches changed README, so replaying topic onto main stops halfway and leaves the rebase
  // in progress.
  const Result<std::string> failed = engine.git(repo, {"rebase", mainHead});
  ASSERT_FALSE(failed.ok());
  ASSERT_TRUE(rebasing(engine, repo));
  // The deadline is now one second in the past, so the abort can't depend on time left in the run.
  engine.ctx = Deadline{std::chrono::steady_clock::now() - std::chrono::seconds(1)};

  const Error reported = recoverRebase(engine, repo, failed.error());
  EXPECT_EQ(reported.message, failed.error().message);
  // A new engine is used because the first one's deadline has expired.
  EXPECT_FALSE(rebasing(makeEngine(), repo));
  // An abort puts HEAD back on topic's old commit and reattaches it to the branch; a rebase in
  // progress has it detached.
  EXPECT_EQ(git(repo, {"rev-parse", "HEAD"}), topicHead);
  EXPECT_EQ(git(repo, {"symbolic-ref", "--short", "HEAD"}), "topic");
}

TEST_F(WorktreeStateTest, AFailedAbortIsReportedAfterTheRebaseError) {
  const std::string repo = makeRepo("repo");
  // A marker with nothing behind it: git sees a rebase but cannot abort it.
  writeFile(repo + "/.git/rebase-merge/placeholder", "");
  const Engine engine = makeEngine();
  const Error reported = recoverRebase(engine, repo, Error{"rebase failed"});
  // Only the beginning is compared, since the text after it comes from the failed abort.
  EXPECT_TRUE(reported.message.starts_with("rebase failed\nrebase --abort: ")) << reported.message;
}

}  // namespace
}  // namespace orvane::engine
