/*
 * Runs single actions, mostly pushes, on real git repositories in a temporary folder, then
 * compares the reply, the action log and the state of the remote. Most tests call the engine in
 * process through the fixture's `act` and reduce the outcome to one text with `resultOf`; two
 * start the engine program with `runChild` to see exactly what it prints. Repositories,
 * configuration and log belong to the fixture, so a test first arranges commits, links or a new
 * configuration and acts afterwards. The refusal tests also count log lines, since a refused
 * action is normally logged like a successful one.
 */
#include "engine/action.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/child_process.h"
#include "engine/scan.h"
#include "tests/engine/action_fixture.h"
#include "tests/engine/scoped_mode.h"
#include "tests/engine/unprivileged.h"

namespace orvane::engine {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class ActionTest : public testing::ActionFixture {};

TEST_F(ActionTest, TheReplyIsTheLogLineOfASuccessfulPush) {
  // Read before the new commit is made: the log is expected to give this commit as old_sha and the
  // next one as new_sha.
  const std::string before = git(work, {"rev-parse", "HEAD"});
  const std::string head = commitFile(work, "mine.txt", "m\n", "Mine");
  const ChildOutcome run = runChild(
      ChildRequest{ORVANE_ENGINE_PATH, {"push", "--config", configPath, work, "main"}, root, environment()},
      Deadline::after(60s));
  ASSERT_TRUE(run.succeeded()) << run.out << run.err;

  const std::vector<std::string> lines = logLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(run.out, lines[0] + "\n");
  // The time differs in each run, so the line is compared in two parts: its opening up to the time
  // value, and everything that follows the time.
  const std::string rest = ",\"repo\":\"" + work + "\",\"branch\":\"main\",\"action\":\"push\",\"old_sha\":\"" +
                           before + "\",\"new_sha\":\"" + head + "\",\"result\":\"ok\"}";
  EXPECT_TRUE(lines[0].starts_with("{\"time\":\"")) << lines[0];
  EXPECT_TRUE(lines[0].ends_with(rest)) << lines[0];
  // The log only says what the engine believes, so the remote is asked as well.
  EXPECT_EQ(git(remote, {"rev-parse", "main"}), head);
}

TEST_F(ActionTest, ASubmoduleIsScannedAndPushedThroughItsOwnFolder) {
  const std::string subRemote = makeBare("kilo.git");
  const std::string seed = makeClone(subRemote, "kilo-seed");
  commitFile(seed, "k.txt", "k\n", "Kilo");
  git(seed, {"push", "-q", "origin", "main"});
  // Git refuses the file protocol for submodule clones by default; without this setting, given for
  // the one command, the add would fail.
  git(work, {"-c", "protocol.file.allow=always", "submodule", "add", "-q", subRemote, "libs/kilo"});
  git(work, {"commit", "-q", "-m", "Add kilo"});
  const std::string kilo = work + "/libs/kilo";
  // Committed inside the submodule and not pushed, which is what makes its record one commit ahead
  // below.
  const std::string head = commitFile(kilo, "mine.txt", "m\n", "Mine");

  Engine engine = makeEngine();
  ASSERT_FALSE(engine.loadConfig(configPath));
  const Report report = scan(engine);
  EXPECT_TRUE(report.Errors.empty());
  const Repository* found = nullptr;
  for (const Repository& entry : report.Repositories) {
    // The submodule's git folder sits under the parent's .git/modules. A path containing "/.git/"
    // would mean that this folder was reported in place of the work folder.
    EXPECT_EQ(entry.Path.find("/.git/"), std::string::npos) << entry.Path;
    if (entry.Name == "kilo") found = &entry;
  }
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->Path, kilo);
  EXPECT_EQ(found->RepoPath, kilo);
  EXPECT_EQ(found->Branch, "main");
  EXPECT_EQ(found->Ahead, 1);

  EXPECT_EQ(resultOf(act("push", kilo, "main")), "ok");
  // The question goes to the submodule's own remote, not to the parent's.
  EXPECT_EQ(git(subRemote, {"rev-parse", "main"}), head);
}

// Repositories whose git folder lies outside their work folder, named by the
// work folder's ".git": each is reported, and pushed, at its work folder.
struct SeparateLayout {
  const char* what;
  bool gitLink;      // ".git" is a symbolic link to the git folder, not a "gitdir:" file
  bool linkedFirst;  // with a linked worktree that the walk meets before the work folder
};

TEST_F(ActionTest, ARepositoryWithItsGitFolderElsewhereIsScannedAndPushedAtItsWorkFolder) {
  const SeparateLayout layouts[] = {
      {"a .git file naming a separate git folder", false, false},
      {"a .git link to a git folder elsewhere", true, false},
      {"a separate git folder whose linked worktree is walked first", false, true},
  };
  // Numbers the folders sep0, sep1 and sep2. Earlier rows stay on disk, so later scans report them
  // too and the loop over the report has to filter.
  int row = 0;
  for (const SeparateLayout& layout : layouts) {
    SCOPED_TRACE(layout.what);
    const std::string name = "sep" + std::to_string(row++);
    const std::string folder = watched + "/" + name;
    const std::string gitFolder = path("gitdirs/" + name + ".git");
    // The rename below needs the parent folder to exist already; from the second row on this call
    // changes nothing.
    fs::create_directories(path("gitdirs"));
    if (layout.gitLink) {
      makeClone(remote, "ws/" + name);
      fs::rename(folder + "/.git", gitFolder);
      fs::create_directory_symlink(gitFolder, folder + "/.git");
    } else {
      git(root, {"clone", "-q", "--separate-git-dir", gitFolder, remote, folder});
    }
    const std::string linked = watched + "/a-" + name;  // before the work folder in walk order
    // The branch "side" is created before the commit below, so the linked worktree stays at 0
    // ahead while the work folder gets to 1.
    if (layout.linkedFirst) git(folder, {"worktree", "add", "-q", "-b", "side", linked});
    const std::string head = commitFile(folder, name + ".txt", "s\n", "Separate");

    const ChildOutcome scanned = runChild(
        ChildRequest{ORVANE_ENGINE_PATH, {"scan", "--config", configPath}, root, environment()}, Deadline::after(60s));
    ASSERT_TRUE(scanned.succeeded()) << scanned.out << scanned.err;
    const nlohmann::json report = nlohmann::json::parse(scanned.out);
    EXPECT_EQ(report["errors"], nlohmann::json::array()) << scanned.out;
    std::vector<std::string> paths;
    for (const nlohmann::json& entry : report["repositories"]) {
      const std::string at = entry["path"];
      // Skips the fixture's own repositories and those of earlier rows.
      if (at != folder && at != linked) continue;
      paths.push_back(at + " " + entry["branch"].get<std::string>());
      // A linked worktree has its own path but shares repo_path and name with the work folder,
      // even when the walk meets it first.
      EXPECT_EQ(entry["repo_path"], folder) << entry;
      EXPECT_EQ(entry["name"], name) << entry;
      EXPECT_FALSE(entry.contains("error")) << entry;
      EXPECT_EQ(entry["ahead"], at == folder ? 1 : 0) << entry;
    }
    std::vector<std::string> expected;
    if (layout.linkedFirst) expected.push_back(linked + " side");
    expected.push_back(folder + " main");
    // Both lists are sorted, so the test fixes which records appear, and how often, but not their
    // order.
    std::sort(paths.begin(), paths.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(paths, expected) << scanned.out;
    // Searches the whole output, so the git folder may not turn up in any field.
    EXPECT_EQ(scanned.out.find(gitFolder), std::string::npos) << scanned.out;

    const ChildOutcome pushed =
        runChild(ChildRequest{ORVANE_ENGINE_PATH, {"push", "--config", configPath, folder, "main"}, root, environment()},
                 Deadline::after(60s));
    ASSERT_TRUE(pushed.succeeded()) << pushed.out << pushed.err;
    // All rows push to the same remote main. Each clone is made after the previous row's push, so
    // its single commit is a fast-forward.
    EXPECT_EQ(git(remote, {"rev-parse", "main"}), head);
  }
}

TEST_F(ActionTest, AFailedActionStillAppendsItsLine) {
  const ActionOutcome outcome = act("rebase", work, "main");
  EXPECT_EQ(resultOf(outcome), "rebase is disabled in safety settings");
  const std::vector<std::string> lines = logLines();
  ASSERT_EQ(lines.size(), 1u);
  // The log line and the outcome handed to the caller must be the same JSON; both shas are empty
  // because the refused rebase moved nothing.
  EXPECT_EQ(lines[0], actionLogJson(outcome.log));
  EXPECT_TRUE(lines[0].ends_with(
      R"("old_sha":"","new_sha":"","result":"","error":"rebase is disabled in safety settings"})"))
      << lines[0];
}

TEST_F(ActionTest, ALogThatCannotBeOpenedStopsTheActionUnlogged) {
  fs::create_directories(path("conf/actions.jsonl"));  // a folder where the file belongs
  const ActionOutcome outcome = act("push", work, "main");
  // The open error stands alone here, without the "action result" part that a failed write gets in
  // the next test.
  EXPECT_EQ(resultOf(outcome),
            "open action log: open " + path("conf/actions.jsonl") + ": is a directory");
}

TEST_F(ActionTest, AnActionWhoseLineCannotBeWrittenIsAFailure) {
  const std::string head = commitFile(work, "mine.txt", "m\n", "Mine");
  // /dev/full can be opened, but writing to it fails for lack of space. The failure thus shows up
  // after the push, not before it.
  fs::create_symlink("/dev/full", path("conf/actions.jsonl"));
  const ActionOutcome outcome = act("push", work, "main");
  // Both facts are kept in one message: the action's own result, then the failure to log it.
  EXPECT_EQ(resultOf(outcome), "action result ok; write action log: write " + path("conf/actions.jsonl") +
                                   ": no space left on device");
  EXPECT_EQ(git(remote, {"rev-parse", "main"}), head) << "the push itself went through";
}

TEST_F(ActionTest, APassedDeadlineStopsTheActionAfterTheScan) {
  // The callback adjusts the engine that `act` uses, here giving it a deadline that ended a second
  // ago.
  const ActionOutcome outcome = act("push", work, "main", "", [](Engine& e) {
    e.ctx = Deadline{std::chrono::steady_clock::now() - 1s};
  });
  EXPECT_EQ(resultOf(outcome), "context deadline exceeded");
  // Running out of time does not cost the log line.
  EXPECT_EQ(logLines().size(), 1u);
}

TEST_F(ActionTest, RefusalsOfTheFrame) {
  fs::create_directory_symlink(work, path("alias"));
  git(work, {"branch", "--no-track", "topic"});
  git(work, {"update-ref", "-d", "refs/remotes/origin/main"});  // main's upstream is gone
  // The first three rows fail on the path or on finding the branch. The alias gets further: it is
  // matched to the work folder, and then git itself refuses because the upstream ref was deleted
  // above.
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
  // Four refusals give four lines, the relative path included.
  EXPECT_EQ(logLines().size(), std::size(cases));
}

TEST_F(ActionTest, AScanErrorBlocksEveryAction) {
  // Never created. The other watched folder is intact and holds the repository being pushed, yet
  // one folder that cannot be resolved is enough to refuse the push.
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
  // Root can read a folder whatever its mode, so mode 0 only has an effect in the unprivileged run
  // below.
  const testing::ScopedMode closed(path("ws/closed"), 0);
  const std::optional<std::string> result = testing::runUnprivileged([&] {
    const ActionOutcome outcome = act("rebase", work, "main");
    // The result and the number of log lines travel back in one text and are compared together.
    return resultOf(outcome) + "\n" + std::to_string(logLines().size());
  });
  ASSERT_TRUE(result);
  // The frame got past its scan and picked the branch: the refusal is the guard's own.
  EXPECT_EQ(*result, "rebase is disabled in safety settings\n1");
}

TEST_F(ActionTest, ADetachedWorktreeRefusesAllButItsOwnBranchesElsewhere) {
  const std::string head = commitFile(work, "mine.txt", "m\n", "Mine");
  git(work, {"checkout", "-q", "--detach"});
  // No branch "topic" exists here. An unknown branch normally gets "branch is not watched"; with a
  // detached HEAD the reply names that state instead.
  EXPECT_EQ(resultOf(act("push", work, "topic")), "detached HEAD; select a branch in git first");
  // "main" is now checked out nowhere: its own record is picked, not the detached one.
  EXPECT_EQ(resultOf(act("push", work, "main")), "ok");
  EXPECT_EQ(git(remote, {"rev-parse", "main"}), head);
}

}  // namespace
}  // namespace orvane::engine
