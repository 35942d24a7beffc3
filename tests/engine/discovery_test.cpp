/*
 * Checks how watched folders are searched for git repositories and how the results are written out
 * as JSON lines. Tests of the walk itself go through walkEvents, which records hits and failures
 * in one list, so their relative order is checked too. Tests of the finished reply go through
 * discover, which also folds worktrees of one repository into a single line, puts a missing folder
 * after the repositories and closes with a done line. The folder trees are real ones built with
 * git, as the results depend on links, permissions and worktree records.
 */
#include "engine/discovery.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "tests/engine/git_fixture.h"
#include "tests/engine/scoped_mode.h"
#include "tests/engine/unprivileged.h"

namespace orvane::engine {
namespace {

namespace fs = std::filesystem;
using testing::GitFixture;

class DiscoveryTest : public GitFixture {
 protected:
  // The paths the walk hands to `found`, and "path: error" for each failure, in order.
  std::vector<std::string> walkEvents(const std::vector<std::string>& watched) {
    Engine engine = makeEngine();
    engine.config.WatchedFolders = watched;
    std::vector<std::string> events;
    walkRepositories(
        engine, [&](const std::string& path) { events.push_back(path); },
        [&](const std::string& path, const Error& error) {
          events.push_back(path + ": " + error.message);
        });
    return events;
  }

  std::string discoverText(const std::vector<std::string>& watched) {
    Engine engine = makeEngine();
    engine.config.WatchedFolders = watched;
    StringOutput out;
    MaybeError failure = discover(engine, out);
    // The message is read only when the check fails, which is when failure holds a value. EXPECT
    // is used because ASSERT cannot return from a function with a result.
    EXPECT_FALSE(failure) << failure->message;
    return out.text;
  }
};

TEST(SkipDiscoveryDirectoryTest, SkipsHiddenDependencyAndBuildFolders) {
  for (const char* name : {".git", ".hidden", ".", "Pods", "dist", "build", "vendor",
                           "DerivedData", "node_modules"}) {
    EXPECT_TRUE(skipDiscoveryDirectory(name)) << name;
  }
  // Names are compared whole and by case: "Build" is not "build", and a dot hides a folder only at
  // the start of its name.
  for (const char* name : {"Build", "src", "node_modules2", "my.build", "pods"}) {
    EXPECT_FALSE(skipDiscoveryDirectory(name)) << name;
  }
}

TEST_F(DiscoveryTest, FindsRepositoriesDownToSixLevelsInWalkOrder) {
  makeRepo("w");  // the watched folder itself, depth 0
  makeRepo("w/a/b/c/d/e/six");
  // Counted from w, "six" above is at depth 6 (a, b, c, d, e, six) and is found; "seven" is at
  // depth 7 and is not.
  makeRepo("w/a/b/c/d/e/f/seven");
  makeRepo("w/Build/kept");
  makeRepo("w/inner/nested");  // repositories inside repositories are found
  for (const char* skipped : {"w/node_modules/dep", "w/build/out", "w/.hidden/secret",
                              "w/vendor/lib"}) {
    makeRepo(skipped);
  }
  makeRepo("elsewhere/linked");
  fs::create_directory_symlink(path("elsewhere/linked"), path("w/link"));

  // Siblings come in byte order, so "Build" precedes "a". The watched folder is reported first and
  // still searched, and the symlink to a real repository is not followed.
  EXPECT_EQ(walkEvents({path("w")}),
            (std::vector<std::string>{path("w"), path("w/Build/kept"),
                                      path("w/a/b/c/d/e/six"), path("w/inner/nested")}));
}

TEST_F(DiscoveryTest, FolderReachedAgainHigherUpIsWalkedDeeper) {
  makeRepo("w/a/b/c/d/e/f/g/deep");  // eight levels below w, six below w/a/b
  // The walk from w already passes through w/a/b and ends at depth 6, in "f". Skipping a folder
  // merely because it was seen before would lose "deep", so the second start has to go through the
  // same folders again with more depth left.
  EXPECT_EQ(walkEvents({path("w"), path("w/a/b")}),
            std::vector<std::string>{path("w/a/b/c/d/e/f/g/deep")});
}

TEST_F(DiscoveryTest, GitFolderWithoutHeadIsStillFound) {
  // An empty .git folder is enough for a hit; the walk leaves it to later steps to find out
  // whether git can use it.
  fs::create_directories(path("w/odd/.git"));
  EXPECT_EQ(walkEvents({path("w")}), std::vector<std::string>{path("w/odd")});
}

TEST_F(DiscoveryTest, FifoMarkerDoesNotBlockTheWalk) {
  fs::create_directories(path("w/pipe"));
  fs::create_directories(path("w/pipe-head/.git"));
  // Opening a FIFO for reading normally waits for a writer, and none ever comes here. One stands
  // in for .git itself, the other for the HEAD inside it, and both folders still count as found.
  ASSERT_EQ(::mkfifo(path("w/pipe/.git").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(path("w/pipe-head/.git/HEAD").c_str(), 0600), 0);
  EXPECT_EQ(walkEvents({path("w")}), (std::vector<std::string>{path("w/pipe"), path("w/pipe-head")}));
}

TEST_F(DiscoveryTest, LibraryIsEnteredOnlyWhenWatchedItself) {
  makeRepo("home/Library/inside");
  makeRepo("home/code/project");
  const char* previous = std::getenv("HOME");
  // Copied before setenv runs, because changing the variable may invalidate the pointer that
  // getenv returned.
  std::string saved = previous ? previous : "";
  ::setenv("HOME", home.c_str(), 1);
  // Library is passed over as a child of HOME but searched when it is the starting folder, so both
  // walks need HOME to point at the test's own folder.
  std::vector<std::string> fromHome = walkEvents({home});
  std::vector<std::string> fromLibrary = walkEvents({home + "/Library"});
  ::setenv("HOME", saved.c_str(), 1);

  EXPECT_EQ(fromHome, std::vector<std::string>{home + "/code/project"});
  EXPECT_EQ(fromLibrary, std::vector<std::string>{home + "/Library/inside"});
}

TEST_F(DiscoveryTest, UnreadableFolderOrMarkerIsReportedAndItsSiblingsWalked) {
  makeRepo("w/a-locked/repo");
  makeRepo("w/b-marker");
  makeRepo("w/c-open/repo");
  ::chmod(root.c_str(), 0755);
  const testing::ScopedMode lockedFolder(path("w/a-locked"), 0);
  const testing::ScopedMode lockedMarker(path("w/b-marker/.git/HEAD"), 0);
  // Mode 0 does not stop root, so the walk runs without privileges; otherwise both locked paths
  // would be readable and no error would appear.
  std::optional<std::string> events = testing::runUnprivileged([&] {
    std::string joined;
    for (const std::string& event : walkEvents({path("w")})) joined += event + "\n";
    return joined;
  });
  ASSERT_TRUE(events);
  // Both failures are filed under the folder being visited, while the message names what could not
  // be opened: the folder itself for a-locked, the HEAD file for b-marker. A folder with an
  // unreadable marker is not reported as found.
  EXPECT_EQ(*events, path("w/a-locked") + ": open " + path("w/a-locked") + ": permission denied\n" +
                         path("w/b-marker") + ": open " + path("w/b-marker/.git/HEAD") +
                         ": permission denied\n" + path("w/c-open/repo") + "\n");
}

TEST_F(DiscoveryTest, StreamsEachRepositoryOnceAndMissingFoldersLast) {
  const std::string main = makeRepo("w/app");
  // "aaa-one" sorts before "app", so the walk meets the repository first through a linked
  // worktree. The line then carries that path as "path" and the main folder as "repo_path", and
  // neither app nor zzz-two gets a line of its own.
  git(main, {"worktree", "add", "-q", "-b", "one", path("w/aaa-one")});
  git(main, {"worktree", "add", "-q", "-b", "two", path("w/zzz-two")});
  makeRepo("w/x <&> y");

  // The missing folder comes first in the configuration and is reported last;
  // "w" inside the watched root does not repeat the repositories.
  std::string text = discoverText({"/nowhere/at-all", path(""), path("w")});
  const std::string app = path("w/app");
  EXPECT_EQ(text,
            "{\"repository\":{\"path\":\"" + path("w/aaa-one") + "\",\"repo_path\":\"" + app +
                "\",\"name\":\"app\"}}\n"
                "{\"repository\":{\"path\":\"" + path("w/x \\u003c\\u0026\\u003e y") +
                "\",\"repo_path\":\"" + path("w/x \\u003c\\u0026\\u003e y") +
                "\",\"name\":\"x \\u003c\\u0026\\u003e y\"}}\n"
                "{\"issue\":{\"path\":\"/nowhere/at-all\",\"error\":\"lstat /nowhere: no such file or directory\"}}\n"
                "{\"done\":true}\n");
}

TEST_F(DiscoveryTest, BareRepositoryNamesItsFirstPresentWorktree) {
  const std::string seed = makeRepo("seed");
  git(root, {"clone", "-q", "--bare", seed, path("w/proj/.git")});
  const std::string bare = path("w/proj/.git");
  git(bare, {"worktree", "add", "-q", path("w/proj/first"), "main"});
  git(bare, {"worktree", "add", "-q", "-b", "second", path("w/proj/second")});
  // Git keeps listing a worktree whose folder was deleted by hand until it is pruned, so the first
  // entry has to be checked on disk and passed over for "second".
  fs::remove_all(path("w/proj/first"));

  EXPECT_EQ(discoverText({path("w")}),
            "{\"repository\":{\"path\":\"" + path("w/proj") + "\",\"repo_path\":\"" +
                path("w/proj/second") + "\",\"name\":\"second\"}}\n{\"done\":true}\n");
}

TEST_F(DiscoveryTest, AGitFolderKeptElsewhereNamesTheWorkFolderWhoseGitEntryNamesIt) {
  fs::create_directories(path("gitdirs"));
  git(root, {"init", "-q", "--separate-git-dir", path("gitdirs/sep.git"), path("w/sep")});
  commitFile(path("w/sep"), "s.txt", "s\n", "Separate");
  git(path("w/sep"), {"worktree", "add", "-q", "-b", "side", path("w/a-side")});
  makeRepo("w/link");
  // Moves the git folder out and leaves a symlink in its place, whereas "sep" has a .git file
  // holding the path. Both forms have to lead to the same kind of match.
  fs::rename(path("w/link/.git"), path("gitdirs/link.git"));
  fs::create_directory_symlink(path("gitdirs/link.git"), path("w/link/.git"));
  git(root, {"init", "-q", "--separate-git-dir", path("gitdirs/away.git"), path("away")});
  commitFile(path("away"), "a.txt", "a\n", "Away");
  git(path("away"), {"worktree", "add", "-q", "-b", "near", path("w/near")});

  // The linked worktree "a-side" comes first, but its repository waits for
  // the folder that names its git folder; nothing names the one of "near",
  // whose work folder is not watched, so git's listing stands.
  const auto line = [](const std::string& found, const std::string& repoPath, const std::string& name) {
    return "{\"repository\":{\"path\":\"" + found + "\",\"repo_path\":\"" + repoPath + "\",\"name\":\"" + name +
           "\"}}\n";
  };
  // "link" is written before "a-side" although it sorts later, since "a-side" is held back until
  // "sep" is known. For "near" the name is just the last part of the git folder's path.
  EXPECT_EQ(discoverText({path("w")}), line(path("w/link"), path("w/link"), "link") +
                                           line(path("w/a-side"), path("w/sep"), "sep") +
                                           line(path("w/near"), path("gitdirs/away.git"), "away.git") +
                                           "{\"done\":true}\n");
}

TEST_F(DiscoveryTest, PassedDeadlineEndsWithoutTheDoneLine) {
  makeRepo("w/repo");
  Engine engine = makeEngine();
  engine.config.WatchedFolders = {path("w")};
  // The deadline is the current moment, so it has passed by the time discover looks at it. The
  // missing done line lets a reader tell a search cut short from a complete one.
  engine.ctx = Deadline{std::chrono::steady_clock::now()};
  StringOutput out;
  MaybeError failure = discover(engine, out);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->message, "context deadline exceeded");
  EXPECT_EQ(out.text, "");
}

}  // namespace
}  // namespace orvane::engine
