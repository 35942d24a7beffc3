#include "engine/config_reader.h"

#include <gtest/gtest.h>

namespace orvane::engine {
namespace {

TEST(ReadConfig, RefusesWhatItDoesNotFullyUnderstand) {
  const struct {
    std::string file;
    std::string error;
  } cases[] = {
      {"", "read config: parse error at line 1, column 1: syntax error while parsing value - "
           "unexpected end of input; expected '[', '{', or a literal"},
      {" \n", "read config: parse error at line 2, column 1: syntax error while parsing value - "
              "unexpected end of input; expected '[', '{', or a literal"},
      {"{\"watched_folders\": [", "read config: parse error at line 1, column 22: syntax error while "
                                  "parsing value - unexpected end of input; expected '[', '{', or a literal"},
      {"\xEF\xBB\xBF{}", "read config: byte-order mark before the JSON object"},
      {"null", "read config: the configuration must be a JSON object"},
      {"[]", "read config: the configuration must be a JSON object"},
      {R"({"bogus": 1})", R"(read config: unknown key "bogus" in the configuration)"},
      {R"({"safety_defaults": {"push_existng": true}})",
       R"(read config: unknown key "push_existng" in safety_defaults)"},
      {R"({"repo_safety": {"/r": {"colour": "red"}}})",
       R"(read config: unknown key "colour" in repo_safety "/r")"},
      {R"({"repo_safety": []})", "read config: repo_safety must be an object"},
      {R"({"safety_defaults": {"push_tags": "yes"}})",
       "read config: safety_defaults.push_tags must be true or false"},
      {R"({"repo_safety": {"/r": {"publish": 1}}})",
       R"(read config: repo_safety "/r".publish must be a text)"},
      {R"({"watched_folders": "/a"})", "read config: watched_folders must be a list of texts"},
      {R"({"excluded_repos": [1]})", "read config: excluded_repos entry must be a text"},
      {R"({"interval_seconds": 1.5})", "read config: interval_seconds must be a whole number"},
      {R"({"interval_seconds": "60"})", "read config: interval_seconds must be a whole number"},
      {R"({"interval_seconds": 9223372036854775808})", "read config: interval_seconds is out of range"},
      // The first value's own faults come before what follows it.
      {R"({"bogus": 1} {})", R"(read config: unknown key "bogus" in the configuration)"},
      {"{} {}", "config must contain one JSON object"},
      {"{}\n[]", "config must contain one JSON object"},
      {"{} trailing", "config must contain one JSON object"},
      {"{}}", "config must contain one JSON object"},
  };
  for (const auto& c : cases) {
    const Result<Config> result = readConfig(c.file);
    ASSERT_FALSE(result.ok()) << c.file;
    EXPECT_EQ(result.error().message, c.error) << c.file;
  }
}

TEST(ReadConfig, RefusesDeepNestingWithoutCrashing) {
  const std::string deep = "{\"repository_order\": " + std::string(500000, '[');
  const std::string shallow = std::string(63, '[') + std::string(63, ']');
  const struct {
    std::string file;
    std::string error;
  } cases[] = {
      {deep, "read config: values nested deeper than 64 levels"},
      {"{\"repository_order\": " + shallow + "}", "read config: repository_order entry must be a text"},
  };
  for (const auto& c : cases) {
    const Result<Config> result = readConfig(c.file);
    ASSERT_FALSE(result.ok()) << c.file;
    EXPECT_EQ(result.error().message, c.error) << c.file;
  }
}

TEST(ReadConfig, DecodesEveryKey) {
  const Result<Config> result = readConfig(R"({
    "excluded_repos": ["/x"], "watched_folders": ["/w1", "/w2"], "production_repos": null,
    "interval_seconds": 30, "repository_order": ["/b", "/a"],
    "safety_defaults": {"push_existing": false, "publish": "always", "cleanup": null,
                        "discard_worktree": true},
    "repo_safety": {"/r": {"pull_rebase": true, "cleanup": "off"}, "/s": null}
  }  )" "\n");
  ASSERT_TRUE(result.ok()) << result.error().message;
  const Config& config = *result;
  EXPECT_EQ(config.ExcludedRepos, std::vector<std::string>{"/x"});
  EXPECT_EQ(config.WatchedFolders, (std::vector<std::string>{"/w1", "/w2"}));
  EXPECT_TRUE(config.ProductionRepos.empty());
  EXPECT_EQ(config.IntervalSeconds, 30);
  EXPECT_EQ(config.RepositoryOrder, (std::vector<std::string>{"/b", "/a"}));
  SafetySettings defaults;
  defaults.PushExisting = false;
  defaults.Publish = "always";
  defaults.DiscardWorktree = true;
  EXPECT_EQ(config.SafetyDefaults, defaults);
  SafetySettings own;
  own.PullRebase = true;
  own.Cleanup = "off";
  EXPECT_EQ(config.RepoSafety, (std::map<std::string, SafetySettings>{{"/r", own}, {"/s", {}}}));
}

TEST(ReadConfig, LetsTheLaterOfTwoKeysReplaceTheEarlierWhole) {
  const Result<Config> result = readConfig(R"({
    "watched_folders": ["/first"], "watched_folders": ["/second"],
    "interval_seconds": 5, "interval_seconds": null,
    "excluded_repos": ["/x"], "excluded_repos": null,
    "safety_defaults": {"push_tags": true, "pull_ff": true}, "safety_defaults": {"pull_ff": false},
    "repo_safety": {"/r": {"publish": "off"}}, "repo_safety": {"/s": {"cleanup": "auto", "cleanup": null,
                                                                       "pull_rebase": true}}
  })");
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result->WatchedFolders, std::vector<std::string>{"/second"});
  EXPECT_EQ(result->IntervalSeconds, 0);
  EXPECT_TRUE(result->ExcludedRepos.empty());
  SafetySettings defaults;
  defaults.PullFF = false;
  EXPECT_EQ(result->SafetyDefaults, defaults);
  SafetySettings own;
  own.PullRebase = true;
  EXPECT_EQ(result->RepoSafety, (std::map<std::string, SafetySettings>{{"/s", own}}));
}

TEST(ReadConfig, RefusesKeysThatDifferOnlyInLetterCase) {
  const struct {
    std::string file;
    std::string error;
  } cases[] = {
      {R"({"Watched_Folders": []})",
       R"(read config: key "Watched_Folders" in the configuration must be written "watched_folders")"},
      {R"({"safety_defaults": {"push_existing": false, "PUSH_EXISTING": null}})",
       R"(read config: key "PUSH_EXISTING" in safety_defaults must be written "push_existing")"},
      {R"({"repo_safety": {"/r": {"Publish": "off"}}})",
       R"(read config: key "Publish" in repo_safety "/r" must be written "publish")"},
  };
  for (const auto& c : cases) {
    const Result<Config> result = readConfig(c.file);
    ASSERT_FALSE(result.ok()) << c.file;
    EXPECT_EQ(result.error().message, c.error) << c.file;
  }
  // Paths are keys of their own: two that differ in case are two repositories.
  const Result<Config> paths = readConfig(R"({"repo_safety": {"/a/Repo": {}, "/a/repo": {}}})");
  ASSERT_TRUE(paths.ok()) << paths.error().message;
  EXPECT_EQ(paths->RepoSafety.size(), 2u);
}

TEST(ReadConfig, RefusesNulBytesAndPathsHoldingANul) {
  using namespace std::string_literals;
  const struct {
    std::string file;
    std::string error;
  } cases[] = {
      {"{}\0{\"bogus\": 1}"s, "read config: NUL byte at offset 2"},
      {"{\"watched_folders\": [\"/a\0\"]}"s, "read config: NUL byte at offset 24"},
      {R"({"watched_folders": ["/w\u0000x"]})",
       R"(read config: watched_folders entry "/w\x00x" holds a NUL byte)"},
      {R"({"excluded_repos": ["/x\u0000"]})", R"(read config: excluded_repos entry "/x\x00" holds a NUL byte)"},
      {R"({"production_repos": ["/p\u0000/q"]})",
       R"(read config: production_repos entry "/p\x00/q" holds a NUL byte)"},
      {R"({"repo_safety": {"/r\u0000x": {}}})", R"(read config: repo_safety key "/r\x00x" holds a NUL byte)"},
  };
  for (const auto& c : cases) {
    const Result<Config> result = readConfig(c.file);
    ASSERT_FALSE(result.ok()) << c.file;
    EXPECT_EQ(result.error().message, c.error) << c.file;
  }
  // The display order is no path the engine opens.
  EXPECT_TRUE(readConfig(R"({"repository_order": ["/o\u0000"]})").ok());
}

TEST(ReadConfig, LooksNoFurtherThanTheLimit) {
  std::string file = "{}";
  file.resize(2 * kConfigLimit, ' ');
  file.replace(kConfigLimit + 10, 5, "{} {}");  // beyond the limit: never read
  EXPECT_TRUE(readConfig(file).ok());

  std::string cut = R"({"repository_order": [")";
  cut.resize(kConfigLimit + 10, 'a');
  cut += "\"]}";
  EXPECT_EQ(readConfig(cut).error().message.substr(0, 50),
            "read config: parse error at line 1, column 1048577");
}

}  // namespace
}  // namespace orvane::engine
