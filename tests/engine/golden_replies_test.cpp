// The replies of "scan", "cleanup-list" and refused actions over workspaces
// that hold every kind of entry, compared byte for byte with recorded files in
// golden/. The way the engine asks git may change; what it answers may not.
//
// Set ORVANE_RECORD_GOLDEN=1 to write the files afresh (only for a change that
// is meant to alter a reply).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "tests/engine/golden_workspace.h"

namespace orvane::engine {
namespace {

namespace fs = std::filesystem;
using testing::GoldenWorkspace;

std::string readFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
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

  void compareWith(const std::string& name) {
    const std::string file = std::string(ORVANE_GOLDEN_DIR) + "/" + name;
    const std::string actual = normalised();
    if (std::getenv("ORVANE_RECORD_GOLDEN") != nullptr) {
      std::ofstream(file, std::ios::binary) << actual;
      return;
    }
    ASSERT_TRUE(fs::exists(file)) << file << " is missing; record it with ORVANE_RECORD_GOLDEN=1";
    EXPECT_EQ(actual, readFile(file)) << "replies differ from " << file;
  }

  std::string transcript_;
};

TEST_F(GoldenRepliesTest, WorkspaceOfEveryEntryKind) {
  buildWorkspace();
  const std::string w = path("w");
  const std::string config = path("config.json");
  const auto at = [&](const std::string& relative) { return w + "/" + relative; };

  ask({"scan", "--config", config});

  ask({"cleanup-list", "--config", config, at("tidy"), "main"});
  ask({"cleanup-list", "--config", config, at("tidy-dirty"), "done-dirty"});
  ask({"cleanup-list", "--config", config, at("app"), "main"});
  ask({"cleanup-list", "--config", config, at("fresh"), "main"});
  ask({"cleanup-list", "--config", config, w, "main"});
  ask({"cleanup-list", "--config", config, path("nowhere"), "main"});

  ask({"push", "--config", config, at("app"), "nosuch"});
  ask({"push", "--config", config, at("app-detached"), "main"});
  ask({"push", "--config", config, at("fresh"), "main"});
  ask({"push", "--config", config, at("app"), "gone"});
  ask({"push", "--config", config, at("prod"), "main"});
  ask({"push", "--config", config, "--confirm", "prod", at("prod"), "main"});
  ask({"rewrite", "--config", config, at("app"), "main"});
  ask({"pull", "--config", config, at("app-feature"), "feature"});
  ask({"push", "--config", config, at("busy"), "main"});
  ask({"pull", "--config", config, at("hidden"), "main"});
  const std::string lock = at("app/.git/orvane-action.lock");
  writeFile(lock, "");
  ask({"push", "--config", config, at("app-feature"), "feature"});
  fs::remove(lock);
  ask({"prune-worktrees", "--config", config, "--prune-token", "stale", at("app"), "main"});
  ask({"publish", "--config", config, at("app"), "side"});
  ask({"push", "--config", config, at("app"), "main"});
  ask({"cleanup", "--config", config, at("tidy"), "main"});
  ask({"cleanup", "--config", config, at("tidy-dirty"), "done-dirty"});

  // Refusals change nothing.
  ask({"scan", "--config", config});
  compareWith("workspace_replies.txt");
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

// Recorded as an ordinary user: as root, run the test program under
// `setpriv --reuid=65534 --regid=65534 --clear-groups`.
TEST_F(GoldenRepliesTest, UnreadableFolderIsOnlyAWarning) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  const std::string app = publishedRepository("app");
  fs::create_directories(path("w/closed"));
  ::chmod(path("w/closed").c_str(), 0);
  writeFile(path("config.json"), "{\"watched_folders\":[\"" + path("w") + "\"]}");
  ask({"scan", "--config", path("config.json")});
  ask({"cleanup-list", "--config", path("config.json"), app, "main"});
  ask({"publish", "--config", path("config.json"), app, "main"});
  ::chmod(path("w/closed").c_str(), 0755);
  compareWith("unreadable_folder_replies.txt");
}

}  // namespace
}  // namespace orvane::engine
