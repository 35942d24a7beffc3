// The replies of "scan", "cleanup-list" and refused actions over workspaces
// that hold every kind of entry, compared byte for byte with recorded files in
// golden/. The way the engine asks git may change; what it answers may not.
//
// Set ORVANE_RECORD_GOLDEN=1 to write the files afresh (only for a change that
// is meant to alter a reply).

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

#include "tests/engine/golden_workspace.h"
#include "tests/engine/scoped_mode.h"

namespace orvane::engine {
namespace {

namespace fs = std::filesystem;
using testing::GoldenWorkspace;
using testing::readFile;

// One command line of a recorded transcript; `holdingLock` runs it while a
// stale lock file of "app" is in place.
struct Step {
  std::vector<std::string> args;
  bool holdingLock = false;
};

// The transcript's blocks: each begins with its "$ " line. Replies are compact
// JSON, so no reply line starts that way.
std::vector<std::string> splitBlocks(const std::string& text) {
  std::vector<std::string> blocks;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t next = text.find("\n$ ", at);
    next = next == std::string::npos ? text.size() : next + 1;
    blocks.push_back(text.substr(at, next - at));
    at = next;
  }
  return blocks;
}

class GoldenRepliesTest : public GoldenWorkspace {
 protected:
  // The transcript so far: each command line, then its reply.
  void ask(const std::vector<std::string>& args) {
    std::string line = "$";
    for (const std::string& arg : args) line += " " + arg;
    transcript_ += line + "\n" + reply(args);
  }

  // Paths hold the temporary root, and prune tokens are digests over paths:
  // both become placeholders (equal tokens stay equal).
  std::string normalised() const {
    std::string text = transcript_;
    for (std::size_t at = text.find(root); at != std::string::npos; at = text.find(root, at)) {
      text.replace(at, root.size(), "<root>");
    }
    std::map<std::string, std::string> tokens;
    const std::regex token("\"prune_token\":\"([0-9a-f]{64})\"");
    std::string out;
    auto from = text.cbegin();
    for (std::sregex_iterator it(text.begin(), text.end(), token), end; it != end; ++it) {
      out.append(from, (*it)[0].first);
      auto known = tokens.emplace((*it)[1].str(), "<prune-token-" + std::to_string(tokens.size() + 1) + ">");
      out += "\"prune_token\":\"" + known.first->second + "\"";
      from = (*it)[0].second;
    }
    out.append(from, text.cend());
    return out;
  }

  static std::string goldenFile(const std::string& name) { return std::string(ORVANE_GOLDEN_DIR) + "/" + name; }

  void compareWith(const std::string& name) {
    const std::string file = goldenFile(name);
    const std::string actual = normalised();
    if (std::getenv("ORVANE_RECORD_GOLDEN") != nullptr) {
      std::ofstream(file, std::ios::binary) << actual;
      return;
    }
    ASSERT_TRUE(fs::exists(file)) << file << " is missing; record it with ORVANE_RECORD_GOLDEN=1";
    EXPECT_EQ(actual, readFile(file)) << "replies differ from " << file;
  }

  // Runs steps [first, end) of `steps` and compares their transcript with the
  // same blocks of the golden file, so one long transcript can be checked in
  // pieces that run side by side.
  void askAndCompare(const std::vector<Step>& steps, std::size_t first, std::size_t end, const std::string& name) {
    const std::string lock = path("w/app/.git/orvane-action.lock");
    for (std::size_t i = first; i < end; ++i) {
      if (steps[i].holdingLock) writeFile(lock, "");
      ask(steps[i].args);
      if (steps[i].holdingLock) fs::remove(lock);
    }
    const std::string file = goldenFile(name);
    const std::string actual = normalised();
    if (std::getenv("ORVANE_RECORD_GOLDEN") != nullptr) return recordBlocks(file, steps.size(), first, actual);
    ASSERT_TRUE(fs::exists(file)) << file << " is missing; record it with ORVANE_RECORD_GOLDEN=1";
    std::vector<std::string> blocks = splitBlocks(readFile(file));
    ASSERT_EQ(blocks.size(), steps.size()) << file << " holds another number of replies than the test asks";
    std::string expected;
    for (std::size_t i = first; i < end; ++i) expected += blocks[i];
    EXPECT_EQ(actual, expected) << "replies of steps " << first << " to " << end - 1 << " differ from " << file;
  }

  // Writes this piece's blocks into the file, which the other pieces may be
  // writing at the same time.
  static void recordBlocks(const std::string& file, std::size_t total, std::size_t first, const std::string& text) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0) << file;
    ::flock(fd, LOCK_EX);
    std::vector<std::string> blocks = splitBlocks(readFile(file));
    blocks.resize(total);
    const std::vector<std::string> mine = splitBlocks(text);
    for (std::size_t i = 0; i < mine.size(); ++i) blocks[first + i] = mine[i];
    std::string all;
    for (const std::string& block : blocks) all += block;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << all;
    ::flock(fd, LOCK_UN);
    ::close(fd);
  }

  std::string transcript_;
};

// The workspace of every entry kind: its scan, cleanup lists and refused actions,
// then the scan again, since refusals change nothing.
class WorkspaceRepliesTest : public GoldenRepliesTest {
 protected:
  void SetUp() override {
    buildWorkspace();
    const std::string w = path("w");
    const std::string config = path("config.json");
    const auto at = [&](const std::string& relative) { return w + "/" + relative; };
    steps = {
        {{"scan", "--config", config}},
        {{"cleanup-list", "--config", config, at("tidy"), "main"}},
        {{"cleanup-list", "--config", config, at("tidy-dirty"), "done-dirty"}},
        {{"cleanup-list", "--config", config, at("app"), "main"}},
        {{"cleanup-list", "--config", config, at("fresh"), "main"}},
        {{"cleanup-list", "--config", config, w, "main"}},
        {{"cleanup-list", "--config", config, path("nowhere"), "main"}},
        // Refused before the lock is taken.
        {{"push", "--config", config, at("app"), "nosuch"}},
        {{"push", "--config", config, at("app-detached"), "main"}},
        {{"push", "--config", config, at("fresh"), "main"}},
        {{"push", "--config", config, at("app"), "gone"}},
        {{"push", "--config", config, at("prod"), "main"}},
        {{"push", "--config", config, "--confirm", "prod", at("prod"), "main"}},
        {{"rewrite", "--config", config, at("app"), "main"}},
        {{"pull", "--config", config, at("app-feature"), "feature"}},
        {{"push", "--config", config, at("busy"), "main"}},
        {{"pull", "--config", config, at("hidden"), "main"}},
        // Refused at the lock or after it.
        {{"push", "--config", config, at("app-feature"), "feature"}, true},
        {{"prune-worktrees", "--config", config, "--prune-token", "stale", at("app"), "main"}},
        {{"publish", "--config", config, at("app"), "side"}},
        {{"push", "--config", config, at("app"), "main"}},
        {{"cleanup", "--config", config, at("tidy"), "main"}},
        {{"cleanup", "--config", config, at("tidy-dirty"), "done-dirty"}},
        {{"scan", "--config", config}},
    };
  }

  static constexpr std::size_t kRefusedBefore = 7;
  static constexpr std::size_t kRefusedAtTheLock = 17;
  std::vector<Step> steps;
};

TEST_F(WorkspaceRepliesTest, ScanAndCleanupLists) {
  askAndCompare(steps, 0, kRefusedBefore, "workspace_replies.txt");
}

TEST_F(WorkspaceRepliesTest, ActionsRefusedBeforeTheLock) {
  askAndCompare(steps, kRefusedBefore, kRefusedAtTheLock, "workspace_replies.txt");
}

TEST_F(WorkspaceRepliesTest, ActionsRefusedAtTheLockOrAfterItThenTheSameScan) {
  askAndCompare(steps, kRefusedAtTheLock, steps.size(), "workspace_replies.txt");
}

TEST_F(GoldenRepliesTest, VanishedWatchedFolderStopsListsAndActions) {
  const std::string app = publishedRepository("app");
  writeFile(path("config.json"),
            "{\"watched_folders\":[\"" + path("w") + "\",\"" + path("vanished") + "\"]}");
  ask({"scan", "--config", path("config.json")});
  ask({"cleanup-list", "--config", path("config.json"), app, "main"});
  ask({"push", "--config", path("config.json"), app, "main"});
  compareWith("vanished_folder_replies.txt");
}

// Lists and actions while other repositories are not plain enough to be read
// from their files (git reads them without complaint), then while one of them
// is broken; each reply is the same with the file reader forced off.
TEST_F(GoldenRepliesTest, OtherRepositoriesThatAreNotPlain) {
  const std::string app = publishedRepository("app");
  git(app, {"branch", "done"});
  git(app, {"push", "-q", "-u", "origin", "done"});
  git(app, {"worktree", "add", "-q", "-b", "done-wt", path("w/app-done")});
  git(path("w/app-done"), {"push", "-q", "-u", "origin", "done-wt"});
  const std::string included = publishedRepository("included");
  writeFile(included + "/.git/extra", "[alias]\n\tst = status\n");
  git(included, {"config", "include.path", "extra"});
  const std::string extended = publishedRepository("extended");
  git(extended, {"config", "core.repositoryformatversion", "1"});
  git(extended, {"config", "extensions.worktreeConfig", "true"});
  const std::string linked = makeClone(path("remotes/included.git"), "elsewhere/outer");
  git(linked, {"worktree", "add", "-q", "-b", "outer", path("w/outer-linked")});
  git(root, {"clone", "-q", "--bare", path("remotes/extended.git"), path("w/shared.git")});
  git(path("w/shared.git"), {"worktree", "add", "-q", "-b", "wt", path("w/shared-wt"), "main"});
  writeFile(path("config.json"), "{\"watched_folders\":[\"" + path("w") + "\"]}");

  const std::string config = path("config.json");
  const auto askBoth = [&](const std::vector<std::string>& args) {
    const std::string withoutFiles = reply(args, false);
    ask(args);
    EXPECT_EQ(transcript_.substr(transcript_.size() - withoutFiles.size()), withoutFiles);
  };
  const auto lists = [&] {
    askBoth({"cleanup-list", "--config", config, app, "main"});
    askBoth({"rewrite", "--config", config, app, "main"});
    askBoth({"publish", "--config", config, app, "done"});
    askBoth({"delete-remote", "--config", config, path("w/app-done"), "done-wt"});
  };
  lists();
  writeFile(included + "/.git/HEAD", "garbage\n");
  lists();
  compareWith("not_plain_replies.txt");
}

// Recorded as an ordinary user: as root, run the test program under
// `setpriv --reuid=65534 --regid=65534 --clear-groups`.
TEST_F(GoldenRepliesTest, UnreadableFolderIsOnlyAWarning) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  const std::string app = publishedRepository("app");
  fs::create_directories(path("w/closed"));
  writeFile(path("config.json"), "{\"watched_folders\":[\"" + path("w") + "\"]}");
  {
    const testing::ScopedMode closed(path("w/closed"), 0);
    ask({"scan", "--config", path("config.json")});
    ask({"cleanup-list", "--config", path("config.json"), app, "main"});
    ask({"publish", "--config", path("config.json"), app, "main"});
  }
  compareWith("unreadable_folder_replies.txt");
}

}  // namespace
}  // namespace orvane::engine
