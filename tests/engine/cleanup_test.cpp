/*
 * Tests which branches and worktrees are offered for cleanup and what the cleanup action then
 * removes or refuses. `finishedWorktree` builds the usual candidate; the list helpers load the
 * configuration into a new engine on each call, and `act` performs the action. A worktree with
 * leftover files needs both halves in order: the list hands out a token, and the action must
 * present it while the files are unchanged. A runner that ends the deadline at a chosen git call
 * shows that running out of time is reported as such.
 */
#include "engine/cleanup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "engine/json_writer.h"
#include "engine/scan.h"
#include "tests/engine/action_fixture.h"

namespace orvane::engine {
namespace {

namespace fs = std::filesystem;

using CallPicker = std::function<bool(int number, const std::vector<std::string>& args)>;

// The real runner, ending the engine's deadline just before the first call
// that `due` picks (by its number, counted from 1, and its arguments).
class DeadlineEndingRunner : public GitRunner {
 public:
  // Pass the engine's own `ctx` as the deadline; ending a copy would not be noticed by the engine.
  // An empty `due` picks no call, which leaves a plain call counter.
  DeadlineEndingRunner(GitRunner& real, Deadline& deadline, CallPicker due)
      : real_(real), deadline_(deadline), due_(std::move(due)) {}
  Result<std::string> run(const Deadline& deadline, const std::string& dir,
                          const std::vector<std::string>& args) override {
    // Counted before the picker is asked, so the first call has number 1.
    ++calls;
    if (due_ && due_(calls, args)) {
      // The shared deadline ends before the call is passed on. When the caller's `deadline` is
      // that same object, the picked call itself already runs out of time.
      deadline_.at = std::chrono::steady_clock::now();
      // One hit is enough: the picker is not asked again, while counting goes on.
      due_ = nullptr;
    }
    return real_.run(deadline, dir, args);
  }
  int calls = 0;

 private:
  // Both references are borrowed, so the real runner and the engine that owns the deadline must
  // outlive this object.
  GitRunner& real_;
  Deadline& deadline_;
  CallPicker due_;
};

class CleanupTest : public testing::ActionFixture {
 protected:
  // A branch merged into main and pushed, checked out in a linked worktree at trees/<name>, outside the watched folder.
  std::string finishedWorktree(const std::string& name) {
    const std::string linked = path("trees/" + name);
    git(work, {"worktree", "add", "-q", "-b", name, linked});
    commitFile(linked, name + ".txt", "done\n", "Finish " + name);
    git(linked, {"push", "-q", "-u", "origin", name});
    // Only moves main forward, which works because main has not changed since the branch was made.
    // A second finished worktree can follow in the same way.
    git(work, {"merge", "-q", "--ff-only", name});
    // Also moves origin/main in this clone, so the branch is merged both locally and on the
    // remote.
    git(work, {"push", "-q", "origin", "main"});
    return linked;
  }

  // A new engine each time, so a `configure` between two calls takes effect. A configuration that
  // fails to load comes back as the list's error.
  Result<std::vector<CleanupCandidate>> list(const std::string& at) {
    Engine engine = makeEngine();
    if (MaybeError loaded = engine.loadConfig(configPath)) return *loaded;
    return cleanupList(engine, at);
  }

  // The list with the deadline ending just before the call `due` picks; `calls`
  // receives the number of git calls the list made.
  Result<std::vector<CleanupCandidate>> listUntil(const std::string& at, const CallPicker& due, int* calls = nullptr) {
    Engine engine = makeEngine();
    if (MaybeError loaded = engine.loadConfig(configPath)) return *loaded;
    DeadlineEndingRunner ending(runner, engine.ctx, due);
    engine.runner = &ending;
    auto listed = cleanupList(engine, at);
    // Written for a failed list too, since the count is taken before the result is looked at.
    if (calls != nullptr) *calls = ending.calls;
    return listed;
  }

  // Returns the error message in place of the JSON, so a test can compare either with one string.
  std::string listJson(const std::string& at) {
    auto candidates = list(at);
    if (!candidates) return candidates.error().message;
    JsonWriter json;
    writeJson(json, *candidates);
    return json.text();
  }

  bool branchExists(const std::string& name) {
    // With no match git prints nothing and still succeeds, so empty output means that the branch
    // is absent.
    return !git(work, {"branch", "--list", name}).empty();
  }
};

TEST_F(CleanupTest, ListsMergedAndPushedBranchesButNeverTheMainWorktree) {
  const std::string done = finishedWorktree("done");
  // Made at main's commit and pushed, so it counts as finished although it has no worktree of its
  // own.
  git(work, {"branch", "spare"});
  git(work, {"push", "-q", "-u", "origin", "spare"});
  git(work, {"worktree", "add", "-q", "-b", "wip", path("trees/wip")});
  commitFile(path("trees/wip"), "wip.txt", "w\n", "Not merged");
  git(path("trees/wip"), {"push", "-q", "-u", "origin", "wip"});

  auto candidates = list(work);
  ASSERT_TRUE(candidates.ok()) << candidates.error().message;
  // "done" and "spare" qualify. "wip" is pushed but not merged, and main is not offered.
  ASSERT_EQ(candidates->size(), 2u);
  const CleanupCandidate& linked = (*candidates)[0];
  EXPECT_EQ(linked.Path, done);
  EXPECT_EQ(linked.Token.size(), 64u);
  // A linked worktree is listed at its own path with a token. A branch checked out nowhere is
  // listed at the repository's path, with an empty token because there are no files to discard.
  EXPECT_EQ(listJson(work), "[{\"path\":\"" + done + "\",\"branch\":\"done\",\"name\":\"work\",\"files\":[],\"token\":\"" +
                                linked.Token + "\",\"dirty\":false},{\"path\":\"" + work +
                                "\",\"branch\":\"spare\",\"name\":\"work\",\"files\":[],\"token\":\"\",\"dirty\":false}]");
  EXPECT_EQ(listJson(path("elsewhere")), "lstat " + path("elsewhere") + ": no such file or directory");
  EXPECT_EQ(listJson(other), "repository is not watched");
}

TEST_F(CleanupTest, AListCutOffByTheDeadlineFailsInsteadOfLookingComplete) {
  finishedWorktree("done");
  for (const std::string branch : {"spare-1", "spare-2", "spare-3"}) {
    git(work, {"branch", branch});
    git(work, {"push", "-q", "-u", "origin", branch});
  }
  int total = 0;
  auto complete = listUntil(work, nullptr, &total);
  ASSERT_TRUE(complete.ok()) << complete.error().message;
  // The three spare branches and "done".
  ASSERT_EQ(complete->size(), 4u);
  Engine engine = makeEngine();
  ASSERT_FALSE(engine.loadConfig(configPath));
  // Without a picker this only counts, giving the number of calls the scan makes on its own.
  DeadlineEndingRunner counting(runner, engine.ctx, nullptr);
  engine.runner = &counting;
  (void)scanFor(engine, work);
  const int scanned = counting.calls;
  // The list must make calls beyond its scan, or the cut points below would not fall into the
  // checks that follow it.
  ASSERT_LT(scanned, total);

  // From the first check of a record to the very last call of the list.
  for (const int due : {scanned + 2, (scanned + total) / 2, total}) {
    // If the scan took 10 calls and the list 16, the deadline would end before calls 12, 13 and
    // 16.
    auto cut = listUntil(work, [&](int number, const std::vector<std::string>&) { return number == due; });
    ASSERT_FALSE(cut.ok()) << "the deadline ended before call " << due << " of " << total << ", and the list still held "
                           << cut->size() << " candidates";
    // Even when only the last call is cut off, the whole list fails; the candidates found so far
    // are not returned.
    EXPECT_EQ(cut.error().message, "git timed out: context deadline exceeded") << "call " << due;
  }
}

TEST_F(CleanupTest, AListAsksGitAsOftenForThirtyFinishedBranchesAsForThree) {
  const auto addFinished = [&](int from, int to) {
    // All names go into one push, which also sets each upstream. The branches sit at main's commit
    // and are finished once pushed.
    std::vector<std::string> push = {"push", "-q", "-u", "origin"};
    for (int i = from; i <= to; ++i) {
      git(work, {"branch", "done-" + std::to_string(i)});
      push.push_back("done-" + std::to_string(i));
    }
    git(work, push);
  };
  addFinished(1, 3);
  int few = 0;
  auto three = listUntil(work, nullptr, &few);
  ASSERT_TRUE(three.ok()) << three.error().message;
  EXPECT_EQ(three->size(), 3u);
  addFinished(4, 30);
  int many = 0;
  auto thirty = listUntil(work, nullptr, &many);
  ASSERT_TRUE(thirty.ok()) << thirty.error().message;
  EXPECT_EQ(thirty->size(), 30u);
  // Equal, not just close: one extra call per branch would give 27 more.
  EXPECT_EQ(many, few) << "the list asks git once more per branch";
}

TEST_F(CleanupTest, TheListOffersExactlyTheBranchesThatPassTheCheckOfEachBranch) {
  git(work, {"remote", "add", "two", remote});
  // Gives the remote "two" a second URL. Git fetches from the first one only, so the fetch below
  // works although nothing is created at this path.
  git(work, {"remote", "set-url", "--add", "two", path("elsewhere.git")});
  git(work, {"fetch", "-q", "two"});
  git(work, {"remote", "set-head", "two", "main"});
  // One branch per case. "local" gets no upstream at all, and only "done" is meant to pass.
  for (const char* branch : {"done", "ahead", "unmerged", "local", "gone", "tracks-local", "second-remote"}) {
    git(work, {"branch", branch});
  }
  git(work, {"push", "-q", "-u", "origin", "done", "ahead", "unmerged"});
  git(work, {"checkout", "-q", "ahead"});
  commitFile(work, "ahead.txt", "a\n", "Not pushed");
  git(work, {"checkout", "-q", "unmerged"});
  commitFile(work, "unmerged.txt", "u\n", "Pushed, not merged");
  git(work, {"push", "-q", "origin", "unmerged"});
  git(work, {"checkout", "-q", "main"});
  // The upstream is configured, but no branch "gone" was pushed, so its tracking ref does not
  // exist.
  git(work, {"config", "branch.gone.remote", "origin"});
  git(work, {"config", "branch.gone.merge", "refs/heads/gone"});
  // A remote of "." makes a branch of this same repository the upstream, here main.
  git(work, {"config", "branch.tracks-local.remote", "."});
  git(work, {"config", "branch.tracks-local.merge", "refs/heads/main"});
  git(work, {"config", "branch.second-remote.remote", "two"});
  git(work, {"config", "branch.second-remote.merge", "refs/heads/main"});

  Engine engine = makeEngine();
  ASSERT_FALSE(engine.loadConfig(configPath));
  const Report report = scanFor(engine, work);
  std::vector<std::string> expected;
  for (const Repository& r : report.Repositories) {
    // Asks the check of each branch one by one; a returned error means not eligible.
    if (r.NotCheckedOut && r.Error.empty() && !cleanupEligible(engine, r, false)) expected.push_back(r.Branch);
  }
  auto listed = list(work);
  ASSERT_TRUE(listed.ok()) << listed.error().message;
  std::vector<std::string> offered;
  for (const CleanupCandidate& candidate : *listed) offered.push_back(candidate.Branch);
  EXPECT_EQ(offered, expected);
  // The comparison above would also hold if both ways were wrong alike, so the result is pinned to
  // a fixed list as well.
  EXPECT_EQ(offered, std::vector<std::string>({"done"}));
}

TEST_F(CleanupTest, ACleanupStoppedByTheDeadlineSaysSoRatherThanRefusingTheBranch) {
  const std::string done = finishedWorktree("done");
  Deadline* deadline = nullptr;
  // Declared outside the callback because the engine keeps a pointer to it and uses it after the
  // callback has returned.
  std::optional<DeadlineEndingRunner> ending;
  const ActionOutcome outcome = act("cleanup", done, "done", "", [&](Engine& e) {
    deadline = &e.ctx;
    // Ends the time just before the first merge-base call. A failed call there must not be read as
    // "not merged", which would refuse the branch for a wrong reason.
    ending.emplace(runner, *deadline, [](int, const std::vector<std::string>& args) { return args[0] == "merge-base"; });
    e.runner = &*ending;
  });
  EXPECT_EQ(resultOf(outcome), "git timed out: context deadline exceeded");
  EXPECT_TRUE(fs::exists(done));
}

TEST_F(CleanupTest, CleanupRemovesTheWorktreeAndTheBranchEvenWithoutALocalRemoteHead) {
  const std::string done = finishedWorktree("done");
  const std::string head = git(done, {"rev-parse", "HEAD"});
  git(work, {"branch", "spare"});
  git(work, {"push", "-q", "-u", "origin", "spare"});
  // Deletes origin/HEAD, the local note of the remote's default branch. The list then offers
  // nothing, while the action below still succeeds.
  git(work, {"remote", "set-head", "origin", "-d"});
  EXPECT_EQ(listJson(work), "[]");

  const ActionOutcome removed = act("cleanup", done, "done");
  EXPECT_EQ(resultOf(removed), "ok");
  EXPECT_EQ(removed.log.Old, head);
  // The branch no longer exists, so there is no new commit to log.
  EXPECT_EQ(removed.log.New, "");
  EXPECT_FALSE(fs::exists(done));
  EXPECT_FALSE(branchExists("done"));
  EXPECT_EQ(resultOf(act("cleanup", work, "spare")), "ok");  // checked out nowhere: only the branch goes
  EXPECT_FALSE(branchExists("spare"));
}

TEST_F(CleanupTest, ABareRepositoryCleansUpTheWorktreeItIsReportedUnder) {
  // The first linked worktree is gone, so the repository is named by the one being removed.
  const std::string bare = path("ws/proj/.git");
  git(root, {"clone", "-q", "--bare", remote, bare});
  // A bare clone sets up no fetch refspec; without this line the fetch would create no origin/
  // refs to compare with.
  git(bare, {"config", "remote.origin.fetch", "+refs/heads/*:refs/remotes/origin/*"});
  git(bare, {"fetch", "-q", "origin"});
  git(bare, {"remote", "set-head", "origin", "main"});
  git(bare, {"worktree", "add", "-q", path("ws/proj/first"), "main"});
  git(other, {"push", "-q", "origin", "main:refs/heads/done"});
  git(bare, {"fetch", "-q", "origin"});
  // The bare clone was made before "done" existed on the remote, so git creates the local branch
  // here from origin/done.
  git(bare, {"worktree", "add", "-q", path("ws/proj/second"), "done"});
  git(path("ws/proj/second"), {"branch", "-q", "-u", "origin/done"});
  // Deleted behind git's back, so git still has the worktree on record although its folder is
  // missing.
  fs::remove_all(path("ws/proj/first"));

  const ActionOutcome removed = act("cleanup", path("ws/proj/second"), "done");
  EXPECT_EQ(resultOf(removed), "ok");
  EXPECT_FALSE(fs::exists(path("ws/proj/second")));
  // Asked in the bare repository, because the worktree's folder is gone.
  EXPECT_EQ(git(bare, {"branch", "--list", "done"}), "");
}

TEST_F(CleanupTest, DiscardingFilesNeedsTheSwitchTheNameAndAnUnchangedToken) {
  const std::string done = finishedWorktree("done");
  // The build folder is ignored, so a plain git status would not show the file written below;
  // cleanup has to count it all the same.
  writeFile(work + "/.git/info/exclude", "build/\n");
  writeFile(done + "/build/out.o", "object");
  EXPECT_EQ(listJson(work), "[]") << "not offered while discarding is off";
  EXPECT_EQ(resultOf(act("cleanup", done, "done")), "uncommitted or ignored files; cleanup refused");

  configure("\"safety_defaults\":{\"discard_worktree\":true}");
  auto candidates = list(work);
  ASSERT_TRUE(candidates.ok()) << candidates.error().message;
  ASSERT_EQ(candidates->size(), 1u);
  const CleanupCandidate seen = candidates->front();
  EXPECT_TRUE(seen.Dirty);
  EXPECT_EQ(seen.Files, std::vector<std::string>{"build/out.o"});
  // Builds the callback that puts a given token into the engine before the action.
  auto token = [](std::string value) { return [value](Engine& e) { e.discardToken = value; }; };

  const std::string stale = "files changed or no discard preview; review cleanup-list again";
  // The token is right, but "Work" differs from "work" in case, and the name must match exactly.
  EXPECT_EQ(resultOf(act("cleanup", done, "done", "Work", token(seen.Token))),
            "discard needs --confirm to exactly match \"work\"");
  EXPECT_EQ(resultOf(act("cleanup", done, "done", "work")), stale);
  std::string altered = seen.Token;
  // Swaps the last character for one that is sure to differ, keeping the length.
  altered.back() = altered.back() == '0' ? '1' : '0';
  EXPECT_EQ(resultOf(act("cleanup", done, "done", "work", token(altered))), stale);
  // Six bytes as before, so the size alone would not give the change away.
  writeFile(done + "/build/out.o", "objecT");
  EXPECT_EQ(resultOf(act("cleanup", done, "done", "work", token(seen.Token))), stale);
  EXPECT_TRUE(fs::exists(done + "/build/out.o"));

  // The changed file needs a new list; its token fits the files as they are now.
  const std::string fresh = list(work)->front().Token;
  EXPECT_EQ(resultOf(act("cleanup", done, "done", "work", token(fresh))), "ok");
  EXPECT_FALSE(fs::exists(done));
  EXPECT_FALSE(branchExists("done"));
}

TEST_F(CleanupTest, AWorktreeWithASubmoduleIsNotDiscarded) {
  const std::string done = finishedWorktree("done");
  configure("\"safety_defaults\":{\"discard_worktree\":true}");
  const std::string head = git(done, {"rev-parse", "HEAD"});
  // Adds an entry of mode 160000, git's mark for a submodule, to the index only. No real submodule
  // is needed, and any commit id will do.
  git(done, {"update-index", "--add", "--cacheinfo", "160000," + head + ",vendored"});
  const std::string token = list(work)->front().Token;
  // Name and token are both in order, so the submodule alone causes the refusal.
  EXPECT_EQ(resultOf(act("cleanup", done, "done", "work", [&](Engine& e) { e.discardToken = token; })),
            "remove worktrees containing submodules in git");
  EXPECT_TRUE(fs::exists(done));
}

TEST_F(CleanupTest, AutomaticCleanupNeedsTheAutoPolicyANonProductionRepositoryAndACleanWorktree) {
  const std::string done = finishedWorktree("done");
  auto automatic = [](Engine& e) { e.autoCleanup = true; };
  const std::string disabled = "automatic cleanup is disabled for this repository";
  // Under the starting configuration cleanup is not automatic, even though the worktree is
  // finished and clean.
  EXPECT_EQ(resultOf(act("cleanup", done, "done", "", automatic)), disabled);
  // The policy is now "auto", but the repository is listed as production. It is listed by its main
  // path and still covers the linked worktree.
  configure("\"safety_defaults\":{\"cleanup\":\"auto\",\"discard_worktree\":true},\"production_repos\":[\"" + work +
            "\"]");
  EXPECT_EQ(resultOf(act("cleanup", done, "done", "work", automatic)), disabled);

  configure("\"safety_defaults\":{\"cleanup\":\"auto\",\"discard_worktree\":true}");
  writeFile(done + "/scratch.txt", "s\n");
  // Discarding is switched on and the name is confirmed, yet an automatic run gets the plain
  // refusal for leftover files and no request for a token.
  EXPECT_EQ(resultOf(act("cleanup", done, "done", "work", automatic)), "uncommitted or ignored files; cleanup refused");
  fs::remove(done + "/scratch.txt");
  EXPECT_EQ(resultOf(act("cleanup", done, "done", "", automatic)), "ok");
}

TEST_F(CleanupTest, CleanupOffListsNothingAndRefusesTheAction) {
  const std::string done = finishedWorktree("done");
  // The setting is keyed by the linked worktree's path, not by the repository's.
  configure("\"repo_safety\":{\"" + done + "\":{\"cleanup\":\"off\"}}");
  EXPECT_EQ(listJson(work), "[]");
  EXPECT_EQ(resultOf(act("cleanup", done, "done")), "cleanup is disabled in safety settings");
}

TEST_F(CleanupTest, OnlyFinishedBranchesOutsideTheMainWorktreeAreRemoved) {
  git(work, {"worktree", "add", "-q", "-b", "wip", path("trees/wip")});
  commitFile(path("trees/wip"), "wip.txt", "w\n", "Not merged");
  git(path("trees/wip"), {"push", "-q", "-u", "origin", "wip"});
  EXPECT_EQ(resultOf(act("cleanup", path("trees/wip"), "wip")), "branch must be merged into the default branch and pushed");
  // main is checked out in the main worktree here, and that reason is given first.
  EXPECT_EQ(resultOf(act("cleanup", work, "main")), "cannot clean up the main worktree");
  git(work, {"checkout", "-q", "--detach"});
  // Once HEAD is detached, main is checked out nowhere and the first reason no longer applies;
  // being the default branch still protects it.
  EXPECT_EQ(resultOf(act("cleanup", work, "main")), "cannot clean up the default branch");
  EXPECT_TRUE(branchExists("main"));
}

}  // namespace
}  // namespace orvane::engine
