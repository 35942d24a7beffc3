/*
 * Builds repositories whose commits carry fixed dates, so that the same steps give the same hashes
 * in every run, and asks the engine for its replies over them. The dates come from a counter that
 * is turned into git's date variables by replacing the fixture's runner, so a step that commits
 * must move the counter on first. Engine commands run inside the test process with runners of
 * their own, kept per environment, and by default their git calls pass through the call counter
 * while those that build the repositories do not.
 */
#include "tests/engine/golden_workspace.h"

#include <filesystem>
#include <map>

#include "engine/command.h"

namespace orvane::engine::testing {

namespace fs = std::filesystem;

GoldenWorkspace::GoldenWorkspace() : counter(root + "/shim", environment()) { nextDate(); }

void GoldenWorkspace::nextDate() {
  // One second apart, so that log order never rests on a tie.
  const std::string date = "@" + std::to_string(1767225600 + commits_++) + " +0000";
  // Starts from the plain environment each time, so the previous pair of dates is dropped and not
  // added to.
  std::vector<std::string> env = environment();
  env.push_back("GIT_AUTHOR_DATE=" + date);
  env.push_back("GIT_COMMITTER_DATE=" + date);
  runner = ProcessGitRunner(env);
}

std::string GoldenWorkspace::commit(const std::string& repo, const std::string& file,
                                    const std::string& content, const std::string& message) {
  nextDate();
  return commitFile(repo, file, content, message);
}

// The clone is made while the remote is still empty: its first commit is created here, and the
// push gives both the remote its "main" and the local branch its upstream.
std::string GoldenWorkspace::publishedRepository(const std::string& name) {
  const std::string remote = makeBare("remotes/" + name + ".git");
  const std::string clone = makeClone(remote, "w/" + name);
  commit(clone, "README", "hello\n", "Initial commit");
  git(clone, {"push", "-q", "-u", "origin", "main"});
  git(clone, {"remote", "set-head", "origin", "main"});
  return clone;
}

// A copied workspace comes without running its commits, so the date counter has to be brought to
// where the build left it. If the build ended with the counter at 12, it is set to 11 and
// nextDate() uses 11 and leaves 12, which also gives the runner the date it had after the build.
bool GoldenWorkspace::buildOnce(const std::string& name, const std::function<void()>& build) {
  static std::map<std::string, int> datesUsed;
  if (GitFixture::buildOnce(name, build)) {
    datesUsed[name] = commits_;
    return true;
  }
  commits_ = datesUsed[name] - 1;
  nextDate();
  return false;
}

// The order of the commits matters: one added in the middle shifts the dates, and with them the
// hashes, of all that follow.
void GoldenWorkspace::buildWorkspace() {
  const std::string w = path("w");

  // Diverged, with a rename and a merge among the waiting commits; branches
  // in sync, without upstream, with a gone upstream and merged; linked
  // worktrees that are dirty, detached, missing and missing but locked.
  const std::string app = publishedRepository("app");
  // Kept outside "w", the folder the configuration watches; it only serves to put a commit on the
  // remote that "app" lacks.
  const std::string theirs = makeClone(path("remotes/app.git"), "remotes/app-theirs");
  commit(theirs, "theirs.txt", "t\n", "Their change");
  git(theirs, {"push", "-q", "origin", "main"});
  git(app, {"fetch", "-q"});
  git(app, {"branch", "tracking", "origin/main"});
  git(app, {"branch", "pushed"});
  git(app, {"push", "-q", "-u", "origin", "pushed"});
  commit(app, "one.txt", "1\n", "Add one <&>");
  git(app, {"mv", "README", "README.md"});
  // This commit and the merge below do not go through commit(), so each takes its date by hand.
  nextDate();
  git(app, {"commit", "-q", "-m", "Rename README"});
  // Forks at "Add one", before the rename, so both sides have a commit of their own to merge.
  git(app, {"checkout", "-q", "-b", "side", "HEAD~"});
  commit(app, "side.txt", "s\n", "Side work");
  git(app, {"checkout", "-q", "main"});
  nextDate();
  git(app, {"merge", "-q", "--no-ff", "-m", "Merge side", "side"});
  git(app, {"branch", "gone"});
  // The upstream is only configured and never pushed, so no remote branch answers to it.
  git(app, {"config", "branch.gone.remote", "origin"});
  git(app, {"config", "branch.gone.merge", "refs/heads/gone"});
  git(app, {"worktree", "add", "-q", "-b", "feature", w + "/app-feature", "origin/main"});
  git(w + "/app-feature", {"push", "-q", "-u", "origin", "feature"});
  commit(w + "/app-feature", "feature.txt", "f\n", "Feature");
  writeFile(w + "/app-feature/notes.txt", "n\n");
  // Counted along first parents from the merge: HEAD~1 is the rename, HEAD~2 is "Add one".
  git(app, {"worktree", "add", "-q", "--detach", w + "/app-detached", "HEAD~2"});
  git(app, {"worktree", "add", "-q", "-b", "lost", w + "/app-lost"});
  // Deleted behind git's back, so the repository still lists the worktree.
  fs::remove_all(w + "/app-lost");
  git(app, {"worktree", "add", "-q", "-b", "locked", w + "/app-locked"});
  git(app, {"worktree", "lock", "--reason", "on a removable disk", w + "/app-locked"});
  fs::remove_all(w + "/app-locked");

  // No commit yet, but an untracked file.
  fs::create_directories(w + "/fresh");
  git(w + "/fresh", {"init", "-q"});
  writeFile(w + "/fresh/draft.txt", "d\n");

  // A bare repository found through its linked worktree; "main" is checked out nowhere.
  git(root, {"clone", "-q", "--bare", path("remotes/app.git"), w + "/shared.git"});
  git(w + "/shared.git", {"worktree", "add", "-q", "-b", "wt", w + "/shared-wt", "main"});

  makeRepo("w/excluded");
  publishedRepository("prod");
  const std::string busy = publishedRepository("busy");
  git(busy, {"checkout", "-q", "-b", "topic"});
  commit(busy, "topic.txt", "t\n", "Topic");
  git(busy, {"checkout", "-q", "main"});
  // Leaves the merge in progress. Without --no-ff, "main" would simply move forward to "topic" and
  // nothing would be left to commit.
  git(busy, {"merge", "-q", "--no-ff", "--no-commit", "topic"});
  const std::string hidden = publishedRepository("hidden");
  git(hidden, {"update-index", "--skip-worktree", "README"});

  // Cleanup candidates: clean and dirty linked worktrees and a branch checked
  // out nowhere, all merged and pushed; one branch with work still to push.
  const std::string tidy = publishedRepository("tidy");
  for (const char* branch : {"done-clean", "done-dirty"}) {
    // Dropping the five characters of "done-" gives the folders "tidy-clean" and "tidy-dirty".
    git(tidy, {"worktree", "add", "-q", "-b", branch, w + "/tidy-" + std::string(branch).substr(5), "main"});
    git(tidy, {"push", "-q", "-u", "origin", branch});
  }
  git(tidy, {"branch", "done-idle"});
  git(tidy, {"push", "-q", "-u", "origin", "done-idle"});
  git(tidy, {"checkout", "-q", "-b", "wip"});
  // Pushed before its commit, which leaves the branch one ahead of its upstream.
  git(tidy, {"push", "-q", "-u", "origin", "wip"});
  commit(tidy, "wip.txt", "w\n", "Work in progress");
  git(tidy, {"checkout", "-q", "main"});
  // Linked worktrees share this file, so in "tidy-dirty" the build folder is ignored while
  // scratch.txt shows as untracked.
  writeFile(tidy + "/.git/info/exclude", "build/\n");
  writeFile(w + "/tidy-dirty/scratch.txt", "s\n");
  writeFile(w + "/tidy-dirty/build/out.o", "o\n");
  for (const char* file : {"scratch.txt", "build/out.o"}) {
    // Sets the same mode whatever the umask of the user running the test.
    fs::permissions(w + "/tidy-dirty/" + file, fs::perms(0644));
  }

  // Two of the watched folders lie inside the first, and one of them, "app-lost", no longer
  // exists.
  writeFile(path("config.json"),
            "{\"watched_folders\":[\"" + w + "\",\"" + w + "/app-lost\",\"" + w + "/app-feature\"],"
            "\"excluded_repos\":[\"" + w + "/excluded\"],"
            "\"production_repos\":[\"" + w + "/prod\"],"
            "\"repo_safety\":{\"" + w + "/prod\":{\"push_existing\":false},"
            "\"" + tidy + "\":{\"discard_worktree\":true}}}");
}

std::string GoldenWorkspace::reply(const std::vector<std::string>& args, bool readFiles) {
  return reply(args, readFiles, counter.environment());
}

std::string GoldenWorkspace::reply(const std::vector<std::string>& args, bool readFiles,
                                   const std::vector<std::string>& environment) const {
  StringOutput out;
  RunSeams seams{environment, &runnerFor(environment)};
  seams.readRepositoryFiles = readFiles;
  execute(args, out, seams);
  return out.text;
}

// Runners are kept by the exact list of variables, so replies under an equal environment share
// one. The map holds pointers, so a runner stays in place while others are added.
ProcessGitRunner& GoldenWorkspace::runnerFor(const std::vector<std::string>& environment) const {
  std::unique_ptr<ProcessGitRunner>& runner = runners_[environment];
  if (!runner) runner = std::make_unique<ProcessGitRunner>(environment);
  return *runner;
}

}  // namespace orvane::engine::testing
