/*
 * Covers two steps of path handling: `cleanPath`, which works on the text alone, and `canonical`,
 * which cleans first and then follows links on disk. The failure tests fix both the error kind and
 * the exact message, including which part of the path is named.
 */
#include "engine/canonical_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "tests/engine/git_fixture.h"
#include "tests/engine/scoped_mode.h"
#include "tests/engine/unprivileged.h"

namespace orvane::engine {
namespace {

namespace fs = std::filesystem;

TEST(CleanPath, CleansLexically) {
  // ".." at the root stays at the root, while a relative path keeps the ".." it cannot fold:
  // "a/../../b" becomes "../b". An empty path becomes ".".
  const struct {
    std::string path, cleaned;
  } cases[] = {
      {"/", "/"},           {"//a//b/", "/a/b"},   {"/a/./b/.", "/a/b"},
      {"/a/b/../c", "/a/c"}, {"/../a/..", "/"},     {"a/../../b", "../b"},
      {"", "."},            {"./", "."},
  };
  for (const auto& c : cases) EXPECT_EQ(cleanPath(c.path), c.cleaned) << c.path;
}

class CanonicalTest : public testing::GitFixture {};

TEST_F(CanonicalTest, ResolvesLinksAndDotDot) {
  fs::create_directories(path("real/inner"));
  fs::create_directory_symlink(path("real"), path("link"));
  fs::create_directory_symlink("../real/inner", path("real/up"));  // relative, with ".."
  // Cleaning leaves "link/inner", and then the link is replaced by its target.
  EXPECT_EQ(canonical(path("link/inner/../inner/")).value(), path("real/inner"));
  EXPECT_EQ(canonical(path("link/up")).value(), path("real/inner"));
  // The lexical cleaning comes first: "up/.." folds away before any link is read.
  EXPECT_EQ(canonical(path("link/up/..")).value(), path("real"));
  EXPECT_EQ(canonical("/").value(), "/");
}

TEST_F(CanonicalTest, FailsWithKind) {
  const Result<std::string> missing = canonical(path("link/missing/"));
  fs::create_directory_symlink(path("loop"), path("loop"));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().kind, ErrorKind::NotExist);
  // The message names the first part that is missing, "link", and not the whole path asked for.
  EXPECT_EQ(missing.error().message, "lstat " + path("link") + ": no such file or directory");

  // The link points to itself, so following it never reaches a folder.
  const Result<std::string> loop = canonical(path("loop/x"));
  ASSERT_FALSE(loop.ok());
  EXPECT_EQ(loop.error().kind, ErrorKind::General);
  EXPECT_EQ(loop.error().message,
            "lstat " + path("loop") + ": too many levels of symbolic links");

  // Resolving the part before the NUL would name another path.
  const Result<std::string> cut = canonical(root + std::string("\0/x", 3));
  ASSERT_FALSE(cut.ok());
  EXPECT_EQ(cut.error().kind, ErrorKind::General);
  // The NUL is printed as \x00, which keeps the rest of the path visible in the message.
  EXPECT_EQ(cut.error().message, "path holds a NUL byte: \"" + root + "\\x00/x\"");

  for (const char* relative : {"", "a/b", "./a"}) {
    const Result<std::string> result = canonical(relative);
    ASSERT_FALSE(result.ok());
    // The input is quoted as given: "./a" is not shortened, and the empty path is refused too.
    EXPECT_EQ(result.error().message, std::string("path must be absolute: ") + relative);
  }
}

TEST_F(CanonicalTest, UnreadableFolderIsPermissionDenied) {
  fs::create_directories(path("closed/inside"));
  // Mode 0 denies the search inside the folder, so the lookup of "inside" fails and not that of
  // "closed".
  const testing::ScopedMode closed(path("closed"), 0);
  ::chmod(root.c_str(), 0755);  // an unprivileged user must reach "closed" itself
  const std::optional<std::string> failure = testing::runUnprivileged([&] {
    const Result<std::string> result = canonical(path("closed/inside"));
    if (result.ok()) return std::string("resolved");
    // The kind is turned into a word because the callback returns a single string.
    const bool denied = result.error().kind == ErrorKind::PermissionDenied;
    return std::string(denied ? "denied: " : "other: ") + result.error().message;
  });
  ASSERT_TRUE(failure);
  EXPECT_EQ(*failure, "denied: lstat " + path("closed/inside") + ": permission denied");
}

}  // namespace
}  // namespace orvane::engine
