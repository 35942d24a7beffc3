#include <gtest/gtest.h>

#include <filesystem>

#include "engine/engine.h"
#include "tests/engine/git_fixture.h"

namespace orvane::engine {
namespace {

namespace fs = std::filesystem;

class ConfigLoaderTest : public testing::GitFixture {
 protected:
  /// Loads `text`, with every "@" replaced by the temporary folder's path.
  MaybeError load(Engine& engine, std::string text) {
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + root.size())) {
      text.replace(at, 1, root);
    }
    writeFile(path("config.json"), text);
    return engine.loadConfig(path("config.json"));
  }
  std::string loadError(const std::string& text) {
    Engine engine = makeEngine();
    MaybeError failed = load(engine, text);
    return failed ? failed->message : "";
  }
};

TEST_F(ConfigLoaderTest, ChecksTheFileInOrder) {
  const std::string repo = makeRepo("repo");
  git(repo, {"worktree", "add", "-q", "-b", "side", path("side")});
  fs::create_directories(path("plain"));
  const std::string notARepo = "fatal: not a git repository (or any of the parent directories): .git";
  const struct {
    std::string file;
    std::string error;  // empty: loads
  } cases[] = {
      {"{}", ""},
      {"{}\n\t  ", ""},
      {R"({"interval_seconds": 0, "repository_order": ["/nowhere"]})", ""},
      {R"({"interval_seconds": -5})", "interval_seconds must be positive"},
      {R"({"watched_folders": ["/absent", "relative/x"]})", "watched folder must be absolute: relative/x"},
      {R"({"watched_folders": [""]})", "watched folder must be absolute: "},
      {R"({"interval_seconds": -1, "watched_folders": ["x"]})", "interval_seconds must be positive"},
      {R"({"safety_defaults": {"publish": "Ask"}})", "publish must be ask, always or off"},
      {R"({"safety_defaults": {"cleanup": "never"}})", "cleanup must be suggest, auto or off"},
      {R"({"safety_defaults": {"publish": ""}, "repo_safety": {"@/gone": {"cleanup": ""}}})", ""},
      {R"({"repo_safety": {"@/gone": {"cleanup": "sometimes"}}})",
       "@/gone: cleanup must be suggest, auto or off"},
      {R"({"repo_safety": {"repo": {}}})", "repository override repo: path must be absolute: repo"},
      {R"({"repo_safety": {"@/plain": {}}})", notARepo},
      {R"({"repo_safety": {"@/repo": {}, "@/side": {"publish": "off"}}})",
       "duplicate overrides for the same repository"},
      {R"({"watched_folders": ["x"], "repo_safety": {"@/plain": {}}})", "watched folder must be absolute: x"},
      {R"({"repo_safety": {"@/plain": {}}, "production_repos": ["@/gone"]})", notARepo},
      {R"({"production_repos": ["@/repo", "@/plain"]})", "production repo @/plain: " + notARepo},
      {R"({"production_repos": ["@/gone"]})",
       "production repo @/gone: lstat @/gone: no such file or directory"},
      {R"({"production_repos": ["repo"]})", "production repo repo: path must be absolute: repo"},
  };
  for (const auto& c : cases) {
    std::string expected = c.error;
    for (std::size_t at = expected.find('@'); at != std::string::npos; at = expected.find('@')) {
      expected.replace(at, 1, root);
    }
    EXPECT_EQ(loadError(c.file), expected) << c.file;
  }
}

TEST_F(ConfigLoaderTest, FailsToOpenOrRead) {
  Engine engine = makeEngine();
  EXPECT_EQ(engine.loadConfig(path("missing.json"))->message,
            "open config: open " + path("missing.json") + ": no such file or directory");
  EXPECT_EQ(engine.loadConfig(root)->message, "read config: read " + root + ": is a directory");
}

TEST_F(ConfigLoaderTest, NormalisesIntervalAndResolvesProduction) {
  const std::string repo = makeRepo("repo");
  git(repo, {"worktree", "add", "-q", "-b", "side", path("side")});
  fs::create_directory_symlink(path("side"), path("alias"));
  Engine engine = makeEngine();
  ASSERT_EQ(load(engine, R"({"production_repos": ["@/alias/", "@/repo"]})"), std::nullopt);
  EXPECT_EQ(engine.config.IntervalSeconds, 60);
  EXPECT_EQ(engine.production, std::set<std::string>{repo + "/.git"});
}

TEST_F(ConfigLoaderTest, LayersSafetyByRepository) {
  const std::string repo = makeRepo("repo");
  const std::string other = makeRepo("other");
  makeRepo("third");
  git(repo, {"worktree", "add", "-q", "-b", "side", path("side")});
  fs::create_directories(path("third/sub"));
  Engine engine = makeEngine();
  ASSERT_EQ(load(engine, R"({
      "safety_defaults": {"push_existing": false, "pull_rebase": true, "cleanup": "auto"},
      "repo_safety": {"@/side": {"push_existing": true, "publish": "off"},
                      "@/third/sub": {"pull_rebase": false}}})"),
            std::nullopt);

  SafetySettings forRepo = builtInSafety();
  forRepo.PushExisting = true;
  forRepo.PullRebase = true;
  forRepo.Publish = "off";
  forRepo.Cleanup = "auto";
  // The entry named a linked worktree; it covers the whole repository.
  EXPECT_EQ(engine.policy(repo + "/.git").value(), forRepo);
  EXPECT_EQ(engine.policy(path("side")).value(), forRepo);

  SafetySettings forOther = builtInSafety();
  forOther.PushExisting = false;
  forOther.PullRebase = true;
  forOther.Cleanup = "auto";
  EXPECT_EQ(engine.policy(other).value(), forOther);
  EXPECT_EQ(engine.policy(path("third")).value().PullRebase, false);

  EXPECT_FALSE(engine.policy(root).ok());
}

TEST_F(ConfigLoaderTest, BuiltInSafetyWhenNothingIsSet) {
  const std::string repo = makeRepo("repo");
  Engine engine = makeEngine();
  ASSERT_EQ(load(engine, "{}"), std::nullopt);
  SafetySettings expected;
  expected.Publish = "ask";
  expected.Cleanup = "suggest";
  EXPECT_EQ(engine.policy(repo).value(), expected);
}

}  // namespace
}  // namespace orvane::engine
