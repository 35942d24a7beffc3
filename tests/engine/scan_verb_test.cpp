// The "scan" and "discover" verbs as the application runs them: the built
// engine with a configuration file.

#include <gtest/gtest.h>

#include "engine/child_process.h"
#include "tests/engine/git_fixture.h"

namespace orvane::engine {
namespace {

using namespace std::chrono_literals;

class ScanVerbTest : public testing::GitFixture {
 protected:
  // Each call rewrites config.json in the fixture's root, then runs the built engine there with a
  // 60 s limit, so a test chooses only the verb and the JSON.
  ChildOutcome run(const std::string& verb, const std::string& config) {
    writeFile(path("config.json"), config);
    return runChild(ChildRequest{ORVANE_ENGINE_PATH, {verb, "--config", path("config.json")}, root,
                                 environment()},
                    Deadline::after(60s));
  }
};

TEST_F(ScanVerbTest, ScanOfNothingPrintsTheEmptyReport) {
  ChildOutcome outcome = run("scan", "{}");
  EXPECT_EQ(outcome.out, "{\"repositories\":[],\"errors\":[]}\n");
  EXPECT_TRUE(outcome.succeeded()) << outcome.processError();
}

TEST_F(ScanVerbTest, ScanPrintsOneReportWithAWatchedRepository) {
  const std::string repo = makeRepo("w/app");
  // The configuration names the parent folder w, not the repository, so app has to be found by
  // looking inside it.
  ChildOutcome outcome = run("scan", R"({"watched_folders":[")" + path("w") + R"("]})");
  EXPECT_TRUE(outcome.succeeded()) << outcome.processError();
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // prefix check; the rest of the report is left open.
  EXPECT_EQ(outcome.out.rfind("{\"repositories\":[{\"path\":\"" + repo + "\",", 0), 0u) << outcome.out;
  EXPECT_EQ(outcome.out.find('\n'), outcome.out.size() - 1);
}

TEST_F(ScanVerbTest, DiscoverStreamsLinesEndingWithDone) {
  const std::string repo = makeRepo("w/app");
  // The missing folder /gone becomes an issue line in the output, and the verb still succeeds.
  ChildOutcome outcome = run("discover", R"({"watched_folders":[")" + path("w") + R"(","/gone"]})");
  EXPECT_TRUE(outcome.succeeded()) << outcome.processError();
  // Comparing the whole output also pins the order: repository, issue, then done last.
  EXPECT_EQ(outcome.out, "{\"repository\":{\"path\":\"" + repo + "\",\"repo_path\":\"" + repo +
                             "\",\"name\":\"app\"}}\n"
                             "{\"issue\":{\"path\":\"/gone\",\"error\":\"lstat /gone: no such file or directory\"}}\n"
                             "{\"done\":true}\n");
}

}  // namespace
}  // namespace orvane::engine
