/*
 * Runs real git on repositories built in each test and checks how the engine names a repository
 * and lists its worktrees. engine.common gives the absolute path of the git folder that linked
 * worktrees share, which serves as the repository's identity, and engine.worktrees gives the
 * folders. Each test builds its repositories first, then compares the engine's answers with exact
 * paths or messages.
 */
#include "engine/engine.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/engine/git_fixture.h"

namespace orvane::engine {
namespace {

class EngineGitTest : public testing::GitFixture {};

TEST_F(EngineGitTest, GitLocationVariablesDoNotRedirectGit) {
  const std::string repo = makeRepo("repo");
  const std::string other = makeRepo("other");
  std::vector<std::string> env = environment();
  // Both variables name other, so an answer of other/.git below would mean that git had obeyed
  // them.
  env.push_back("GIT_DIR=" + other + "/.git");
  env.push_back("GIT_WORK_TREE=" + other);
  ProcessGitRunner inherited(env);
  Engine engine = makeEngine();
  engine.runner = &inherited;
  EXPECT_EQ(engine.common(repo).value(), repo + "/.git");
}

TEST_F(EngineGitTest, GitErrorsAreGitsOwnWords) {
  std::filesystem::create_directories(path("plain"));
  const Engine engine = makeEngine();
  const Result<std::string> result = engine.common(path("plain"));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().message,
            "fatal: not a git repository (or any of the parent directories): .git");
}

TEST_F(EngineGitTest, WorktreesShareOneIdentity) {
  const std::string repo = makeRepo("repo");
  git(repo, {"worktree", "add", "-q", "-b", "feature", path("linked")});
  std::filesystem::create_directories(repo + "/sub/dir");
  // A folder below the root and a symlink to it must both resolve to repo/.git, not to a path
  // spelled through alias.
  std::filesystem::create_directory_symlink(repo, path("alias"));
  const Engine engine = makeEngine();
  const std::string identity = repo + "/.git";
  for (const std::string& dir : {repo, path("linked"), repo + "/sub/dir", path("alias")}) {
    EXPECT_EQ(engine.common(dir).value(), identity) << dir;
  }
  EXPECT_EQ(engine.worktrees(path("linked")).value(),
            (std::vector<std::string>{repo, path("linked")}));
}

TEST_F(EngineGitTest, BareRepositoryListsOnlyLinkedWorktrees) {
  const std::string source = makeRepo("source");
  const std::string bare = path("bare.git");
  git(root, {"clone", "-q", "--bare", source, bare});
  git(bare, {"worktree", "add", "-q", path("one"), "main"});
  git(bare, {"worktree", "add", "-q", "-b", "two", path("two")});
  std::filesystem::remove_all(path("two"));  // missing folders are still listed
  const Engine engine = makeEngine();
  // git's own list starts with the bare repository itself, which has no working files and must be
  // dropped here.
  EXPECT_EQ(engine.worktrees(bare).value(), (std::vector<std::string>{path("one"), path("two")}));
  EXPECT_EQ(engine.common(path("one")).value(), bare);
}

}  // namespace
}  // namespace orvane::engine
