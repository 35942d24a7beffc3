/*
 * Builds small repositories with pending changes and checks the file list and token that
 * discardManifest derives from them. One test recomputes the token from git's output and the
 * files' bytes. The others compare tokens before and after a change, check the listed paths, or
 * expect an error for an entry that is not a plain file or link.
 */
#include "engine/discard_manifest.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "engine/sha256.h"
#include "tests/engine/git_fixture.h"

namespace orvane::engine {
namespace {

class DiscardManifestTest : public testing::GitFixture {
 protected:
  std::string status(const std::string& repo) {
    return git(repo, {"status", "--porcelain=v1", "-z", "--untracked-files=all", "--ignored",
                      "--ignore-submodules=none"});
  }
};

TEST_F(DiscardManifestTest, TokenDigestsStatusIndexAndEachFile) {
  const std::string repo = makeRepo("repo");
  commitFile(repo, "gone.txt", "old\n", "Second");
  writeFile(repo + "/README", "changed\n");
  ::chmod((repo + "/README").c_str(), 0640);
  // The target does not exist, so the manifest has to take the text of the link and cannot follow
  // it.
  std::filesystem::create_symlink("some/target", repo + "/link");
  std::filesystem::remove(repo + "/gone.txt");

  auto manifest = discardManifest(makeEngine(), repo);
  ASSERT_TRUE(manifest.ok()) << manifest.error().message;
  EXPECT_EQ(manifest->files, (std::vector<std::string>{"README", "gone.txt", "link"}));
  // README: length, path, mode 0640 = 416, size; the link: its target only; gone.txt: nothing.
  const std::string expected = sha256Hex(status(repo) + git(repo, {"ls-files", "--stage", "-z"}) +
                                         "6:README:416:8:changed\n" + "some/target");
  // "README" has 6 bytes and the new text has 7 letters plus a newline, hence the 6 and the 8 in
  // its record.
  EXPECT_EQ(manifest->token, expected);
  EXPECT_EQ(manifest->token.size(), 64u);
}

TEST_F(DiscardManifestTest, AnyChangeOfModeContentOrIgnoredFilesChangesTheToken) {
  const std::string repo = makeRepo("repo");
  writeFile(repo + "/.gitignore", "build/\n");
  writeFile(repo + "/build/out.o", "binary");
  const Engine engine = makeEngine();
  auto first = discardManifest(engine, repo);
  ASSERT_TRUE(first.ok()) << first.error().message;
  EXPECT_EQ(first->files, (std::vector<std::string>{".gitignore", "build/out.o"}));
  EXPECT_EQ(discardManifest(engine, repo)->token, first->token);

  ::chmod((repo + "/build/out.o").c_str(), 0600);
  // The file is ignored and not in the index, so status and ls-files print what they printed
  // before; the new mode can reach the token through the file's own record alone.
  const std::string afterMode = discardManifest(engine, repo)->token;
  EXPECT_NE(afterMode, first->token);
  // Six bytes as before, so the size cannot give the change away and the content itself has to
  // count.
  writeFile(repo + "/build/out.o", "binarz");
  EXPECT_NE(discardManifest(engine, repo)->token, afterMode);
}

TEST_F(DiscardManifestTest, ARenameListsBothPaths) {
  const std::string repo = makeRepo("repo");
  git(repo, {"mv", "README", "NOTES"});
  auto manifest = discardManifest(makeEngine(), repo);
  ASSERT_TRUE(manifest.ok()) << manifest.error().message;
  EXPECT_EQ(manifest->files, (std::vector<std::string>{"NOTES", "README"}));
}

TEST_F(DiscardManifestTest, FoldersAndSpecialFilesCannotBePreviewed) {
  const std::string repo = makeRepo("repo");
  // A tracked file swapped for a FIFO: reading it would block for ever.
  std::filesystem::remove(repo + "/README");
  ASSERT_EQ(::mkfifo((repo + "/README").c_str(), 0600), 0);
  auto fifo = discardManifest(makeEngine(), repo);
  ASSERT_FALSE(fifo.ok());
  EXPECT_EQ(fifo.error().message, "cannot safely preview directory or special file: README");

  std::filesystem::remove(repo + "/README");
  git(repo, {"checkout", "--", "README"});
  // Git does not look inside an untracked nested repository but prints the folder as "nested/",
  // and the error keeps that slash.
  makeRepo("repo/nested");
  auto nested = discardManifest(makeEngine(), repo);
  ASSERT_FALSE(nested.ok());
  EXPECT_EQ(nested.error().message, "cannot safely preview directory or special file: nested/");
}

}  // namespace
}  // namespace orvane::engine
