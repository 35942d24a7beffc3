/*
 * Checks that missing worktrees are pruned only with the token that a scan gave for that same
 * state. Each test deletes a linked worktree's folder without telling git, which therefore still
 * lists it, then scans for the token and hands it to the action through the engine callback. The
 * scan has to follow the deletion, as the token stands for what was missing at that moment.
 */
#include "engine/prune_worktrees.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/scan.h"
#include "tests/engine/action_fixture.h"

namespace orvane::engine {
namespace {

class PruneWorktreesTest : public testing::ActionFixture {
 protected:
  std::string scannedToken() {
    Engine engine = makeEngine();
    engine.config.WatchedFolders = {watched};
    for (const Repository& r : scan(engine).Repositories) {
      if (r.Path == work) return r.PruneToken;
    }
    // ADD_FAILURE does not leave the function, so an empty token is returned, which the action
    // refuses.
    ADD_FAILURE() << "work not scanned";
    return "";
  }

  ActionOutcome prune(const std::string& token) {
    return act("prune-worktrees", work, "main", "", [token](Engine& e) { e.pruneToken = token; });
  }
};

TEST_F(PruneWorktreesTest, PrunesOnlyWithTheTokenOfTheReviewedState) {
  const std::string gone = path("trees/gone");
  git(work, {"worktree", "add", "-q", "-b", "gone", gone});
  std::filesystem::remove_all(gone);
  const std::string token = scannedToken();
  ASSERT_EQ(token.size(), 64u);

  const std::string changed = "missing worktrees changed; review cleanup again";
  std::string altered = token;
  // Swaps in a character sure to differ, so the altered token keeps its 64 characters and fails by
  // content, not by length.
  altered[0] = altered[0] == 'a' ? 'b' : 'a';
  for (const std::string& wrong : {std::string(), altered, token.substr(0, 63)}) {
    EXPECT_EQ(resultOf(prune(wrong)), changed) << wrong;
  }
  EXPECT_EQ(git(work, {"worktree", "list", "--porcelain"}).find(gone) != std::string::npos, true);

  const ActionOutcome pruned = prune(token);
  EXPECT_EQ(resultOf(pruned), "ok");
  EXPECT_EQ(pruned.log.PrunedWorktrees, std::vector<std::string>{gone});
  EXPECT_EQ(pruned.log.Old, "");
  EXPECT_TRUE(actionLogJson(pruned.log).ends_with(",\"result\":\"ok\",\"pruned_worktrees\":[\"" + gone + "\"]}"));
  EXPECT_EQ(git(work, {"worktree", "list", "--porcelain"}).find(gone), std::string::npos);
  EXPECT_EQ(resultOf(prune(token)), changed) << "the same token cannot prune twice";
}

TEST_F(PruneWorktreesTest, ADetachedWorktreeMayStillBePruned) {
  const std::string gone = path("trees/gone");
  git(work, {"worktree", "add", "-q", "-b", "gone", gone});
  std::filesystem::remove_all(gone);
  git(work, {"checkout", "-q", "--detach"});
  // The token is scanned while the lambda is being built, before act starts. With HEAD detached
  // there is no current branch for "anything" to match.
  const ActionOutcome pruned = act("prune-worktrees", work, "anything", "",
                                   [token = scannedToken()](Engine& e) { e.pruneToken = token; });
  EXPECT_EQ(resultOf(pruned), "ok");
  EXPECT_EQ(pruned.log.PrunedWorktrees, std::vector<std::string>{gone});
}

}  // namespace
}  // namespace orvane::engine
