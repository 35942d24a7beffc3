/*
 * Runs whole scans over real repositories built with git in the fixture's directory and checks the
 * resulting Report. A test lays out folders, branches and worktrees, scans the watched folders,
 * then either compares the JSON text or looks up single entries by path and branch. The cases
 * cover upstream tracking, commit lists, linked and missing worktrees, exclusions, safety
 * settings, odd names and failures. Most layouts depend on the order of the git commands, since
 * each one builds on the branch and commit the previous one left.
 */
#include "engine/scan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "engine/json_writer.h"
#include "tests/engine/git_fixture.h"
#include "tests/engine/report_json.h"
#include "tests/engine/scoped_mode.h"
#include "tests/engine/unprivileged.h"

namespace orvane::engine {
namespace {

namespace fs = std::filesystem;
using testing::GitFixture;
using testing::jsonOf;

class ScanTest : public GitFixture {
 protected:
  // For scans that need nothing but watched folders. Tests with exclusions, policies or a deadline
  // build their own engine and call scan directly.
  Report scanFolders(const std::vector<std::string>& watched) {
    Engine engine = makeEngine();
    engine.config.WatchedFolders = watched;
    return scan(engine);
  }

  // A bare remote with "main", and a clone of it at `relative`.
  std::string cloneWithRemote(const std::string& relative) {
    // The remote and its seed live under "remotes/", outside "w", so a scan of "w" meets the clone
    // alone. The push must come before the clone, or there would be no origin/main to track.
    const std::string remote = makeBare("remotes/" + relative + ".git");
    const std::string seed = makeRepo("remotes/" + relative + "-seed");
    git(seed, {"push", "-q", remote, "main"});
    return makeClone(remote, relative);
  }

  // Finds the entry with this path and branch; a detached worktree is looked up with an empty
  // branch. The result refers into the report, which must therefore outlive it.
  const Repository& entry(const Report& report, const std::string& path, const std::string& branch) {
    for (const Repository& r : report.Repositories) {
      if (r.Path == path && r.Branch == branch) return r;
    }
    // ASSERT macros need a function returning void, so the failure is recorded here and an empty
    // static entry returned, which lets the caller's checks go on with a valid reference.
    ADD_FAILURE() << "no entry " << path << " " << branch;
    static const Repository none;
    return none;
  }
};

TEST_F(ScanTest, NothingWatchedGivesTheEmptyReport) {
  EXPECT_EQ(jsonOf(scanFolders({})), "{\"repositories\":[],\"errors\":[]}");
}

TEST_F(ScanTest, BranchAheadAndBehindIsReportedWithItsCommitsNewestFirst) {
  const std::string app = cloneWithRemote("w/app");
  const std::string other = makeClone(path("remotes/w/app.git"), "other");
  commitFile(other, "theirs.txt", "t\n", "Their change");
  git(other, {"push", "-q", "origin", "main"});
  // Moves origin/main in app to "Their change" without touching the local main, which is what puts
  // the branch one behind.
  git(app, {"fetch", "-q"});
  commitFile(app, "one.txt", "1\n", "First <mine>");
  writeFile(app + "/two.txt", "2\n");
  // Changing a file from the first commit as well as adding a new one makes the second commit list
  // two files.
  writeFile(app + "/one.txt", "11\n");
  git(app, {"add", "."});
  git(app, {"commit", "-q", "-m", "Second & last"});
  const std::string head = git(app, {"rev-parse", "HEAD"});
  const std::string second = git(app, {"rev-parse", "--short", "HEAD"});
  const std::string first = git(app, {"rev-parse", "--short", "HEAD~"});

  EXPECT_EQ(jsonOf(scanFolders({path("w")})),
            "{\"repositories\":[{\"path\":\"" + app + "\",\"repo_path\":\"" + app +
                "\",\"name\":\"app\",\"branch\":\"main\",\"upstream\":\"refs/remotes/origin/main\","
                "\"head\":\"" + head + "\",\"ahead\":2,\"behind\":1,\"diverged\":true,"
                "\"dirty\":false,\"detached\":false,\"no_upstream\":false,\"not_checked_out\":false,"
                "\"production\":false,\"safety\":{\"publish\":\"ask\",\"cleanup\":\"suggest\"},"
                "\"commits\":[{\"sha\":\"" + second + "\",\"subject\":\"Second \\u0026 last\","
                "\"files\":[\"one.txt\",\"two.txt\"]},{\"sha\":\"" + first +
                "\",\"subject\":\"First \\u003cmine\\u003e\",\"files\":[\"one.txt\"]}]}],"
                "\"errors\":[]}");
}

TEST_F(ScanTest, DetachedUnbornGoneUpstreamAndUncheckedBranchesGetTheirOwnEntries) {
  const std::string app = cloneWithRemote("w/app");
  const std::string detached = path("w/app-detached");
  git(app, {"worktree", "add", "-q", "--detach", detached, "HEAD"});
  // An untracked file alone is enough to make the worktree dirty.
  writeFile(detached + "/untracked.txt", "u\n");
  git(app, {"branch", "idle"});
  // "waiting" is one commit ahead of origin/main, and checked out nowhere.
  const std::string waiting = commitFile(app, "waiting.txt", "w\n", "Waiting");
  git(app, {"branch", "waiting"});
  git(app, {"branch", "-q", "-u", "origin/main", "waiting"});
  // Takes main back to the commit it shares with origin/main, which leaves the new commit on
  // "waiting" alone. The branch had to be created before this.
  git(app, {"reset", "-q", "--hard", "HEAD~"});
  git(app, {"branch", "gone"});
  // The upstream is written by hand because "git branch -u" refuses one that does not exist.
  git(app, {"config", "branch.gone.remote", "origin"});
  git(app, {"config", "branch.gone.merge", "refs/heads/gone"});
  const std::string unborn = path("w/unborn");
  fs::create_directories(unborn);
  git(unborn, {"init", "-q"});

  Report report = scanFolders({path("w")});
  EXPECT_TRUE(report.Errors.empty());
  // Read after the reset, so this is the commit that main, idle and the detached worktree have in
  // common.
  const std::string head = git(app, {"rev-parse", "HEAD"});

  const Repository& d = entry(report, detached, "");
  EXPECT_TRUE(d.Detached);
  EXPECT_TRUE(d.NoUpstream);
  EXPECT_TRUE(d.Dirty);
  EXPECT_EQ(d.Head, head);
  EXPECT_EQ(d.RepoPath, app);
  EXPECT_EQ(d.Error, "");

  const Repository& idle = entry(report, app, "idle");
  EXPECT_TRUE(idle.NotCheckedOut);
  EXPECT_TRUE(idle.NoUpstream);
  EXPECT_FALSE(idle.Dirty);
  EXPECT_EQ(idle.Head, head);

  const Repository& ahead = entry(report, app, "waiting");
  EXPECT_TRUE(ahead.NotCheckedOut);
  EXPECT_EQ(ahead.Head, waiting);
  EXPECT_EQ(ahead.Upstream, "refs/remotes/origin/main");
  EXPECT_EQ(ahead.Ahead, 1);
  EXPECT_EQ(ahead.Behind, 0);
  ASSERT_EQ(ahead.Commits.size(), 1u);
  EXPECT_EQ(ahead.Commits[0].Files, std::vector<std::string>{"waiting.txt"});

  const Repository& gone = entry(report, app, "gone");
  // The upstream's name still follows from the configuration though the ref is absent; the entry
  // carries an error beside it.
  EXPECT_EQ(gone.Upstream, "refs/remotes/origin/gone");
  EXPECT_NE(gone.Error, "");

  const Repository& fresh = entry(report, unborn, "main");
  // A branch without a commit is still reported, with an empty head and an error.
  EXPECT_EQ(fresh.Head, "");
  EXPECT_NE(fresh.Error, "");

  // By path, then branch, as bytes: a path sorts before the same path with more after it.
  std::vector<std::string> order;
  for (const Repository& r : report.Repositories) order.push_back(r.Path + " " + r.Branch);
  EXPECT_EQ(order, (std::vector<std::string>{app + " gone", app + " idle", app + " main",
                                             app + " waiting", detached + " ", unborn + " main"}));
}

TEST_F(ScanTest, WaitingCommitsListRenamesBothWaysAndMergedPathsOnce) {
  const std::string app = cloneWithRemote("w/app");
  git(app, {"mv", "README", "README.md"});
  git(app, {"commit", "-q", "-m", "Rename"});
  // Side starts from the commit before the rename, so each parent of the later merge lacks the
  // other's change.
  git(app, {"checkout", "-q", "-b", "side", "HEAD~"});
  commitFile(app, "side.txt", "s\n", "Side");
  git(app, {"checkout", "-q", "main"});
  git(app, {"merge", "-q", "--no-ff", "-m", "Merge side", "side"});

  Report report = scanFolders({path("w")});
  const Repository& main = entry(report, app, "main");
  ASSERT_EQ(main.Error, "");
  std::vector<std::string> seen;
  for (const Commit& c : main.Commits) {
    std::string line = c.Subject + ":";
    for (const std::string& f : c.Files) line += " " + f;
    seen.push_back(line);
  }
  // Against its first parent the merge brings side.txt; against the second, the
  // rename. The two commits below it may come in either order (same date).
  ASSERT_EQ(seen.size(), 3u);
  // A rename counts as two paths, the old name and the new one, so the merge lists three files in
  // all.
  EXPECT_EQ(seen[0], "Merge side: side.txt README README.md");
  // Sorting all but the merge makes the order of the other two predictable: "Rename" comes before
  // "Side".
  std::sort(seen.begin() + 1, seen.end());
  EXPECT_EQ(seen[1], "Rename: README README.md");
  EXPECT_EQ(seen[2], "Side: side.txt");
  EXPECT_EQ(main.Ahead, 3);
}

TEST_F(ScanTest, MissingWorktreesAreCarriedByEveryEntryAndAreNoProblem) {
  const std::string app = makeRepo("w/app");
  const std::string gone = path("w/gone");
  git(app, {"worktree", "add", "-q", "-b", "lost", gone});
  git(app, {"branch", "idle"});
  // Deleting the directory behind git's back leaves the worktree's record in the repository, which
  // is what makes it missing instead of removed.
  fs::remove_all(gone);

  // The vanished worktree is also watched on its own.
  Report report = scanFolders({gone, path("w")});
  // Leaves the repositories out of the comparison, so this checks that there are neither errors
  // nor warnings.
  EXPECT_EQ(jsonOf(Report{{}, report.Errors, report.Warnings}),
            "{\"repositories\":[],\"errors\":[]}");
  ASSERT_EQ(report.Repositories.size(), 2u);  // main and idle; "lost" is still held by its worktree
  for (const Repository& r : report.Repositories) {
    EXPECT_EQ(r.MissingWorktrees, std::vector<std::string>{gone});
    EXPECT_EQ(r.PruneToken.size(), 64u);
  }
  // Both entries belong to one repository with the same missing worktree, so their tokens must
  // agree.
  EXPECT_EQ(report.Repositories[0].PruneToken, report.Repositories[1].PruneToken);
}

TEST_F(ScanTest, EachRepositoryAndWorktreeIsReportedOnceAndExclusionsCoverAllPaths) {
  const std::string app = makeRepo("a/app");
  const std::string linked = path("b/linked");
  git(app, {"worktree", "add", "-q", "-b", "feature", linked});
  const std::string skipped = makeRepo("a/skipped");
  git(skipped, {"worktree", "add", "-q", "-b", "other", path("b/skipped-linked")});

  Engine engine = makeEngine();
  // Folder "a" is watched twice, and the linked worktree can be reached both through "b" and
  // through its repository, yet each may appear once.
  engine.config.WatchedFolders = {path("a"), path("b"), path("a")};
  // Excluding a linked worktree must drop its whole repository, including the main worktree in
  // "a/skipped". An excluded path that does not exist is no error.
  engine.config.ExcludedRepos = {path("b/skipped-linked"), "/no/such/repo"};
  Report report = scan(engine);
  EXPECT_TRUE(report.Errors.empty());
  std::vector<std::string> order;
  for (const Repository& r : report.Repositories) order.push_back(r.Path + " " + r.Branch);
  EXPECT_EQ(order, (std::vector<std::string>{app + " main", linked + " feature"}));
}

TEST_F(ScanTest, BranchNameIsReadInFullWhenATagSharesIt) {
  const std::string app = makeRepo("w/app");
  // With a tag of the same name, git shortens refs/heads/main to "heads/main" to keep the two
  // apart; the report must still say "main".
  git(app, {"tag", "main"});
  Report report = scanFolders({path("w")});
  ASSERT_EQ(report.Repositories.size(), 1u);
  EXPECT_EQ(report.Repositories[0].Branch, "main");
}

TEST_F(ScanTest, SignaturesShownByConfigurationStayOutOfTheCommitList) {
  const std::string app = cloneWithRemote("w/app");
  if (std::system("command -v ssh-keygen >/dev/null") != 0) GTEST_SKIP() << "no ssh-keygen to sign with";
  const std::string key = path("key");
  // The empty passphrase keeps ssh-keygen from prompting, and later signing too.
  ASSERT_EQ(std::system(("ssh-keygen -q -t ed25519 -N '' -f '" + key + "' >/dev/null").c_str()), 0);
  git(app, {"config", "gpg.format", "ssh"});
  git(app, {"config", "user.signingkey", key});
  // This setting makes "git log" print signature checks among its output, where they could be
  // mistaken for commit data.
  git(app, {"config", "log.showSignature", "true"});
  writeFile(app + "/signed.txt", "s\n");
  git(app, {"add", "signed.txt"});
  git(app, {"commit", "-q", "-S", "-m", "Signed"});
  // Makes sure the signed commit is in place and shown by git before the scan is judged on it.
  ASSERT_NE(git(app, {"log", "-1", "--format=%h%x00%s"}).find("Signed"), std::string::npos);

  Report report = scanFolders({path("w")});
  ASSERT_EQ(report.Repositories.size(), 1u);
  const Repository& r = report.Repositories[0];
  ASSERT_EQ(r.Commits.size(), 1u);
  EXPECT_EQ(r.Commits[0].Subject, "Signed");
  EXPECT_EQ(r.Commits[0].SHA, git(app, {"rev-parse", "--short", "HEAD"}));
  EXPECT_EQ(r.Commits[0].Files, std::vector<std::string>{"signed.txt"});
}

TEST_F(ScanTest, ProductionAndSafetyApplyToEveryEntryOfTheRepository) {
  const std::string app = makeRepo("w/app");
  git(app, {"branch", "idle"});
  makeRepo("w/plain");
  Engine engine = makeEngine();
  engine.config.WatchedFolders = {path("w")};
  engine.config.SafetyDefaults.PushTags = true;
  // Production marks and policies are keyed by the repository's git directory, not by its worktree
  // path.
  engine.production.insert(app + "/.git");
  SafetySettings own;
  // The default switches push_tags on, and the repository's own false must win over it. Cleanup is
  // set in neither place and stays at "suggest".
  own.PushTags = false;
  own.Publish = "off";
  engine.policies[app + "/.git"] = own;
  Report report = scan(engine);

  // Two entries for app, main and idle, and one for plain, which shows that the settings do not
  // spill over.
  ASSERT_EQ(report.Repositories.size(), 3u);
  for (const Repository& r : report.Repositories) {
    JsonWriter json;
    writeJson(json, r.Safety);
    if (r.RepoPath == app) {
      EXPECT_TRUE(r.Production);
      EXPECT_EQ(json.text(), "{\"publish\":\"off\",\"push_tags\":false,\"cleanup\":\"suggest\"}");
    } else {
      EXPECT_FALSE(r.Production);
      EXPECT_EQ(json.text(), "{\"publish\":\"ask\",\"push_tags\":true,\"cleanup\":\"suggest\"}");
    }
  }
}

TEST_F(ScanTest, OddNamesAreWrittenSafely) {
  const std::string odd = makeRepo("w/odd \xff name & <x>");
  git(odd, {"checkout", "-q", "-b", "f\xe9<&>"});
  std::string text = jsonOf(scanFolders({path("w")}));
  EXPECT_NE(text.find("\"name\":\"odd \\ufffd name \\u0026 \\u003cx\\u003e\""), std::string::npos)
      << text;
  EXPECT_NE(text.find("\"branch\":\"f\\ufffd\\u003c\\u0026\\u003e\""), std::string::npos) << text;
}

TEST_F(ScanTest, MissingWatchedFolderIsAnErrorAndAPassedDeadlineToo) {
  makeRepo("w/app");
  Report missing = scanFolders({"/no/such/folder"});
  ASSERT_EQ(missing.Errors.size(), 1u);
  EXPECT_EQ(missing.Errors[0].Path, "/no/such/folder");

  Engine engine = makeEngine();
  engine.config.WatchedFolders = {path("w")};
  // A deadline of now has passed by the time the scan looks at it, so the report holds one error
  // with an empty path and no repositories.
  engine.ctx = Deadline{std::chrono::steady_clock::now()};
  EXPECT_EQ(jsonOf(scan(engine)),
            "{\"repositories\":[],\"errors\":[{\"path\":\"\",\"error\":\"context deadline exceeded\"}]}");
}

TEST_F(ScanTest, UnreadableFolderIsOnlyAWarning) {
  const std::string app = makeRepo("w/app");
  fs::create_directories(path("w/locked"));
  // The repositories belong to root; the unprivileged scan must still trust them.
  writeFile(home + "/.gitconfig", "[safe]\n\tdirectory = *\n");
  ::chmod(root.c_str(), 0755);
  const testing::ScopedMode locked(path("w/locked"), 0);
  // Root can read a directory whatever its mode, so the scan has to run without privileges for
  // mode 0 to have an effect.
  std::optional<std::string> json =
      testing::runUnprivileged([&] { return jsonOf(scanFolders({path("w")})); });
  ASSERT_TRUE(json);
  // The readable repository must still be reported beside the warning.
  EXPECT_NE(json->find("{\"repositories\":[{\"path\":\"" + app + "\""), std::string::npos) << *json;
  EXPECT_NE(json->find("\"errors\":[],\"warnings\":[{\"path\":\"" + path("w/locked") +
                       "\",\"error\":\"open " + path("w/locked") + ": permission denied\"}]}"),
            std::string::npos)
      << *json;
}

TEST_F(ScanTest, BareRepositoryIsNamedByItsFirstPresentWorktreeAndAllLinkedOnesAreChecked) {
  const std::string seed = makeRepo("seed");
  const std::string bare = path("w/proj/.git");
  git(root, {"clone", "-q", "--bare", seed, bare});
  git(bare, {"branch", "idle"});
  git(bare, {"worktree", "add", "-q", path("w/proj/first"), "main"});
  git(bare, {"worktree", "add", "-q", "-b", "second", path("w/proj/second")});
  // Leaves "first" on record but gone, so the repository has to take its path and name from
  // "second".
  fs::remove_all(path("w/proj/first"));

  Report report = scanFolders({path("w")});
  EXPECT_TRUE(report.Errors.empty());
  std::vector<std::string> order;
  for (const Repository& r : report.Repositories) {
    order.push_back(r.Path + " " + r.Branch);
    EXPECT_EQ(r.RepoPath, path("w/proj/second"));
    EXPECT_EQ(r.Name, "second");
    EXPECT_EQ(r.MissingWorktrees, std::vector<std::string>{path("w/proj/first")});
    EXPECT_EQ(r.PruneToken.size(), 64u);
  }
  // "main" is still held by the vanished worktree, so it has no entry of its own.
  EXPECT_EQ(order, (std::vector<std::string>{path("w/proj") + " idle",
                                             path("w/proj/second") + " second"}));
}

}  // namespace
}  // namespace orvane::engine
