/*
 * Checks which ignored path stands in the way of files that a commit would bring. The table drives
 * firstIgnoredCollision on plain path lists; the git tests drive noIgnoredCollision, which returns
 * an error naming the path, or nothing.
 */
#include "engine/ignored_collision.h"

#include <gtest/gtest.h>

#include "tests/engine/git_fixture.h"

namespace orvane::engine {
namespace {

// Two paths collide when they are equal or one is a parent folder of the other, cut at a slash:
// "build" meets "build/out/x.o", but "buildx" does not meet "build/x". An empty result means no
// collision.
TEST(IgnoredCollision, FindsTheFirstIgnoredPathInTheWay) {
  using Paths = std::vector<std::string>;
  const struct {
    Paths ignored;
    Paths incoming;
    const char* collision;
  } cases[] = {
      {{"a.log"}, {"a.log"}, "a.log"},                         // the same file
      {{"build"}, {"src/x.c", "build/out/x.o"}, "build"},      // an ignored file where a folder comes
      {{"cache/data.bin"}, {"cache"}, "cache/data.bin"},       // inside a path that becomes a file
      {{"buildx", "build.log"}, {"build/x"}, ""},              // names sharing a prefix only
      {{"", "keep", "b/c"}, {"", "a", "b"}, "b/c"},            // empty entries are ignored
      {{"x", "y"}, {"y", "x"}, "x"},                           // reported in ignored order
      {{"deep/er"}, {"deep/er/than/this"}, "deep/er"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(firstIgnoredCollision(c.ignored, c.incoming), c.collision) << c.collision;
  }
}

class IgnoredCollisionGitTest : public testing::GitFixture {};

TEST_F(IgnoredCollisionGitTest, IncomingFilesUnderAnIgnoredFileAreRefused) {
  const std::string repo = makeRepo("repo");
  const std::string base = git(repo, {"rev-parse", "HEAD"});
  git(repo, {"checkout", "-q", "-b", "incoming"});
  const std::string target = commitFile(repo, "build/generated.txt", "x\n", "Add build output");
  git(repo, {"checkout", "-q", "main"});
  commitFile(repo, ".gitignore", "build\n", "Ignore build");
  // An ignored file now holds the name that the incoming commit needs for a folder.
  writeFile(repo + "/build", "local artefact\n");

  const Engine engine = makeEngine();
  const MaybeError refused = noIgnoredCollision(engine, repo, target);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->message, "ignored file would be overwritten: build");
  // The base commit has no path under build, so the same file is in nobody's way.
  EXPECT_FALSE(noIgnoredCollision(engine, repo, base));
}

// Neither main's tip nor the target holds notes; only a commit between them does, and that must be
// enough to refuse.
TEST_F(IgnoredCollisionGitTest, FilesOfTheLocalCommitsCountToo) {
  const std::string repo = makeRepo("repo");
  const std::string base = git(repo, {"rev-parse", "HEAD"});
  commitFile(repo, "notes/todo.txt", "x\n", "Local work");
  git(repo, {"rm", "-q", "-r", "notes"});
  git(repo, {"commit", "-q", "-m", "Drop notes"});
  // Ignoring through info/exclude needs no commit, so the history stays as built above.
  writeFile(repo + "/.git/info/exclude", "notes\n");
  writeFile(repo + "/notes", "ignored\n");
  const MaybeError refused = noIgnoredCollision(makeEngine(), repo, base);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->message, "ignored file would be overwritten: notes");
}

}  // namespace
}  // namespace orvane::engine
