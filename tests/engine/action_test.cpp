#include "engine/action.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "engine/child_process.h"
#include "engine/scan.h"
#include "tests/engine/action_fixture.h"
#include "tests/engine/unprivileged.h"

namespace orvane::engine {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class ActionTest : public testing::ActionFixture {};

TEST_F(ActionTest, TheReplyIsTheLogLineOfASuccessfulPush) {
  const std::string before = git(work, {"rev-parse", "HEAD"});
  const std::string head = commitFile(work, "mine.txt", "m\n", "Mine");
  const ChildOutcome run = runChild(
      ChildRequest{ORVANE_ENGINE_PATH, {"push", "--config", configPath, work, "main"}, root, environment()},
      Deadline::after(60s));
  ASSERT_TRUE(run.succeeded()) << run.out << run.err;

  const std::vector<std::string> lines = logLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(run.out, lines[0] + "\n");
  const std::string rest = ",\"repo\":\"" + work + "\",\"branch\":\"main\",\"action\":\"push\",\"old_sha\":\"" +
                           before + "\",\"new_sha\":\"" + head + "\",\"result\":\"ok\"}";
  EXPECT_TRUE(lines[0].starts_with("{\"time\":\"")) << lines[0];
  EXPECT_TRUE(lines[0].ends_with(rest)) << lines[0];
  EXPECT_EQ(git(remote, {"rev-parse", "main"}), head);
}

TEST_F(ActionTest, ASubmoduleIsScannedAndPushedThroughItsOwnFolder) {
  const std::string subRemote = makeBare("kilo.git");
  const std::string seed = makeClone(subRemote, "kilo-seed");
  commitFile(seed, "k.txt", "k\n", "Kilo");
  git(seed, {"push", "-q", "origin", "main"});
  git(work, {"-c", "protocol.file.allow=always", "submodule", "add", "-q", subRemote, "libs/kilo"});
  git(work, {"commit", "-q", "-m", "Add kilo"});
  const std::string kilo = work + "/libs/kilo";
  const std::string head = commitFile(kilo, "mine.txt", "m\n", "Mine");

  Engine engine = makeEngine();
  ASSERT_FALSE(engine.loadConfig(configPath));
  const Report report = scan(engine);
  EXPECT_TRUE(report.Errors.empty());
  const Repository* found = nullptr;
  for (const Repository& entry : report.Repositories) {
    EXPECT_EQ(entry.Path.find("/.git/"), std::string::npos) << entry.Path;
    if (entry.Name == "kilo") found = &entry;
  }
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->Path, kilo);
  EXPECT_EQ(found->RepoPath, kilo);
  EXPECT_EQ(found->Branch, "main");
  EXPECT_EQ(found->Ahead, 1);

  EXPECT_EQ(resultOf(act("push", kilo, "main")), "ok");
  EXPECT_EQ(git(subRemote, {"rev-parse", "main"}), head);
}

TEST_F(ActionTest, AFailedActionStillAppendsItsLine) {
  const ActionOutcome outcome = act("rebase", work, "main");
  EXPECT_EQ(resultOf(outcome), "rebase is disabled in safety settings");
  const std::vector<std::string> lines = logLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], actionLogJson(outcome.log));
  EXPECT_TRUE(lines[0].ends_with(
      R"("old_sha":"","new_sha":"","result":"","error":"rebase is disabled in safety settings"})"))
      << lines[0];
}

TEST_F(ActionTest, ALogThatCannotBeOpenedStopsTheActionUnlogged) {
  fs::create_directories(path("conf/actions.jsonl"));  // a folder where the file belongs
  const ActionOutcome outcome = act("push", work, "main");
  EXPECT_EQ(resultOf(outcome),
            "open action log: open " + path("conf/actions.jsonl") + ": is a directory");
}

TEST_F(ActionTest, AnActionWhoseLineCannotBeWrittenIsAFailure) {
  const std::string head = commitFile(work, "mine.txt", "m\n", "Mine");
  fs::create_symlink("/dev/full", path("conf/actions.jsonl"));
  const ActionOutcome outcome = act("push", work, "main");
  EXPECT_EQ(resultOf(outcome), "action result ok; write action log: write " + path("conf/actions.jsonl") +
                                   ": no space left on device");
  EXPECT_EQ(git(remote, {"rev-parse", "main"}), head) << "the push itself went through";
}

TEST_F(ActionTest, APassedDeadlineStopsTheActionAfterTheScan) {
  const ActionOutcome outcome = act("push", work, "main", "", [](Engine& e) {
    e.ctx = Deadline{std::chrono::steady_clock::now() - 1s};
  });
  EXPECT_EQ(resultOf(outcome), "context deadline exceeded");
  EXPECT_EQ(logLines().size(), 1u);
}

TEST_F(ActionTest, RefusalsOfTheFrame) {
  fs::create_directory_symlink(work, path("alias"));
  git(work, {"branch", "--no-track", "topic"});
  git(work, {"update-ref", "-d", "refs/remotes/origin/main"});  // main's upstream is gone
  const struct {
    std::string path;
    std::string branch;
    std::string message;
  } cases[] = {
      {"relative/path", "main", "path must be absolute: relative/path"},
      {work, "nosuch", "branch is not watched; rescan first"},
      {other, "main", "branch is not watched; rescan first"},
      {path("alias"), "main", "fatal: bad revision 'HEAD...refs/remotes/origin/main'"},
  };
  for (const auto& c : cases) {
    const ActionOutcome outcome = act("push", c.path, c.branch);
    EXPECT_EQ(resultOf(outcome), c.message) << c.path << " " << c.branch;
    EXPECT_EQ(outcome.log.Repo, c.path);  // as received, not resolved
  }
  EXPECT_EQ(logLines().size(), std::size(cases));
}

TEST_F(ActionTest, AScanErrorBlocksEveryAction) {
  const std::string gone = path("gone");
  configure("\"production_repos\":[],\"excluded_repos\":[],\"watched_folders\":[\"" + watched + "\",\"" + gone +
            "\"]");
  const ActionOutcome outcome = act("push", work, "main");
  EXPECT_EQ(resultOf(outcome),
            "resolve watched repositories: " + gone + ": lstat " + gone + ": no such file or directory");
}

TEST_F(ActionTest, AnUnreadableFolderIsOnlyAWarningAndDoesNotStopActions) {
  fs::create_directories(path("ws/closed"));
  // The repositories belong to root; the unprivileged run must still trust them.
  git(root, {"config", "--global", "--add", "safe.directory", "*"});
  ::chmod(root.c_str(), 0755);
  ::chmod(path("conf").c_str(), 0777);  // the action log is written as that user
  ::chmod(path("ws/closed").c_str(), 0);
  const std::optional<std::string> result = testing::runUnprivileged([&] {
    const ActionOutcome outcome = act("rebase", work, "main");
    return resultOf(outcome) + "\n" + std::to_string(logLines().size());
  });
  ::chmod(path("ws/closed").c_str(), 0755);
  ASSERT_TRUE(result);
  // The frame got past its scan and picked the branch: the refusal is the guard's own.
  EXPECT_EQ(*result, "rebase is disabled in safety settings\n1");
}

TEST_F(ActionTest, ADetachedWorktreeRefusesAllButItsOwnBranchesElsewhere) {
  const std::string head = commitFile(work, "mine.txt", "m\n", "Mine");
  git(work, {"checkout", "-q", "--detach"});
  EXPECT_EQ(resultOf(act("push", work, "topic")), "detached HEAD; select a branch in git first");
  // "main" is now checked out nowhere: its own record is picked, not the detached one.
  EXPECT_EQ(resultOf(act("push", work, "main")), "ok");
  EXPECT_EQ(git(remote, {"rev-parse", "main"}), head);
}

}  // namespace
}  // namespace orvane::engine
