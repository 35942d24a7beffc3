/*
 * Drives push, pull, rebase, rewrite, publish, push-tags and delete-remote against a bare remote,
 * with a second clone playing the other person. Each test sets up how the local branch and the
 * remote differ, runs one or more actions, then compares the result text, the logged old and new
 * commits and the refs really found on either side. A wrapping runner can change the repositories
 * between an action's checks and its push, which is how the races are reproduced. Verbs that need
 * a safety default get it from configure first.
 */
#include "engine/remote_operations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "engine/remote_refs.h"
#include "tests/engine/action_fixture.h"

namespace orvane::engine {
namespace {

// The real runner, with one step of someone else's slipped in before the first push.
class RunnerWithInterlude : public GitRunner {
 public:
  RunnerWithInterlude(GitRunner& real, std::function<void()> beforePush)
      : real_(real), beforePush_(std::move(beforePush)) {}
  Result<std::string> run(const Deadline& deadline, const std::string& dir,
                          const std::vector<std::string>& args) override {
    // The word may stand anywhere in the arguments, so options placed before it do not hide the
    // push.
    if (beforePush_ && std::find(args.begin(), args.end(), "push") != args.end()) {
      // The member is emptied before the callback runs, so the interlude happens once and later
      // pushes go straight through.
      std::exchange(beforePush_, nullptr)();
    }
    return real_.run(deadline, dir, args);
  }

 private:
  // Held by reference: the real runner must outlive this one.
  GitRunner& real_;
  std::function<void()> beforePush_;
};

class RemoteOperationsTest : public testing::ActionFixture {
 protected:
  std::string head(const std::string& repo, const std::string& rev = "HEAD") {
    return git(repo, {"rev-parse", rev});
  }
};

TEST_F(RemoteOperationsTest, PushSendsTheBranchAndLogsFetchedAndHead) {
  // The clone starts level with its upstream, so this one commit is both the old and the new value
  // of an idle push.
  const std::string fetched = head(work);
  EXPECT_EQ(resultOf(act("push", work, "main")), "ok");  // nothing ahead: nothing changes
  const ActionOutcome idle = act("push", work, "main");
  EXPECT_EQ(idle.log.Old, fetched);
  EXPECT_EQ(idle.log.New, fetched);

  const std::string mine = commitFile(work, "mine.txt", "m\n", "Mine");
  const ActionOutcome pushed = act("push", work, "main");
  EXPECT_EQ(resultOf(pushed), "ok");
  // For a push, the old value is the upstream's tip as fetched and the new one is the local head.
  EXPECT_EQ(pushed.log.Old, fetched);
  EXPECT_EQ(pushed.log.New, mine);
  EXPECT_EQ(head(remote, "main"), mine);
}

TEST_F(RemoteOperationsTest, PushBehindAFreshRemoteIsRefusedButTheTrackingRefMoves) {
  const std::string theirs = pushFromOther("theirs.txt", "t\n");
  const std::string mine = commitFile(work, "mine.txt", "m\n", "Mine");
  const ActionOutcome refused = act("push", work, "main");
  EXPECT_EQ(resultOf(refused), "branch is behind upstream or has diverged; push refused");
  // The old value is their commit, which this clone had not seen before, so the action fetched
  // before it compared and refused.
  EXPECT_EQ(refused.log.Old, theirs);
  EXPECT_EQ(refused.log.New, mine);
  EXPECT_EQ(head(work, "refs/remotes/origin/main"), theirs);
  EXPECT_EQ(head(remote, "main"), theirs);
}

TEST_F(RemoteOperationsTest, PullFastForwardsOnlyWhenItCan) {
  const std::string before = head(work);
  const std::string theirs = pushFromOther("theirs.txt", "t\n");
  const ActionOutcome pulled = act("pull", work, "main");
  EXPECT_EQ(resultOf(pulled), "ok");
  // For a pull, the old value is the local head before the merge, not the remote's tip.
  EXPECT_EQ(pulled.log.Old, before);
  EXPECT_EQ(pulled.log.New, theirs);
  EXPECT_EQ(head(work), theirs);

  const std::string mine = commitFile(work, "mine.txt", "m\n", "Mine");
  const ActionOutcome ahead = act("pull", work, "main");  // only ahead: nothing to merge
  EXPECT_EQ(resultOf(ahead), "ok");
  EXPECT_EQ(ahead.log.Old, mine);
  EXPECT_EQ(ahead.log.New, mine);

  // Now each side has a commit the other lacks, so no fast-forward is possible.
  pushFromOther("more.txt", "x\n");
  EXPECT_EQ(resultOf(act("pull", work, "main")), "branch has diverged; action refused");
  EXPECT_EQ(head(work), mine);
}

TEST_F(RemoteOperationsTest, RebaseReplaysLocalCommitsOnTheFetchedUpstream) {
  configure("\"safety_defaults\":{\"pull_rebase\":true}");
  const std::string theirs = pushFromOther("theirs.txt", "t\n");
  const std::string mine = commitFile(work, "mine.txt", "m\n", "Mine");
  const ActionOutcome rebased = act("rebase", work, "main");
  EXPECT_EQ(resultOf(rebased), "ok");
  EXPECT_EQ(rebased.log.Old, mine);
  EXPECT_EQ(rebased.log.New, head(work));
  // The local commit was replayed directly on top of theirs, so its parent is the fetched tip.
  EXPECT_EQ(head(work, "HEAD~1"), theirs);
}

TEST_F(RemoteOperationsTest, AConflictingRebaseIsAbortedAndTheBranchStaysAsItWas) {
  configure("\"safety_defaults\":{\"pull_rebase\":true}");
  // Both sides change README, so replaying the local commit must conflict.
  pushFromOther("README", "theirs\n");
  const std::string mine = commitFile(work, "README", "mine\n", "Mine");
  const ActionOutcome failed = act("rebase", work, "main");
  ASSERT_TRUE(failed.error);
  EXPECT_NE(failed.error->message.find("CONFLICT"), std::string::npos) << failed.error->message;
  // A failed abort would add its own line to the message; its absence means that the abort went
  // through.
  EXPECT_EQ(failed.error->message.find("\nrebase --abort: "), std::string::npos) << failed.error->message;
  EXPECT_EQ(failed.log.Old, mine);
  EXPECT_EQ(failed.log.New, mine);
  EXPECT_EQ(head(work), mine);
  EXPECT_EQ(git(work, {"status", "--porcelain"}), "");
  // HEAD is detached while a rebase is under way, so a symbolic HEAD naming main shows that the
  // branch was checked out again.
  EXPECT_EQ(git(work, {"symbolic-ref", "--short", "HEAD"}), "main");
}

TEST_F(RemoteOperationsTest, RewriteReplacesTheRemoteBranchUnderALease) {
  configure("\"safety_defaults\":{\"rewrite_history\":true}");
  commitFile(work, "mine.txt", "m\n", "Mine");
  ASSERT_EQ(resultOf(act("push", work, "main")), "ok");
  const std::string pushed = head(work);
  // The amended commit replaces one the remote already has, so the two have diverged and an
  // ordinary push would be rejected.
  git(work, {"commit", "-q", "--amend", "-m", "Mine, reworded"});
  const ActionOutcome rewritten = act("rewrite", work, "main", "work");
  EXPECT_EQ(resultOf(rewritten), "ok");
  EXPECT_EQ(rewritten.log.Old, pushed);
  EXPECT_EQ(rewritten.log.New, head(work));
  EXPECT_EQ(head(remote, "main"), head(work));
}

TEST_F(RemoteOperationsTest, RewriteLosesItsLeaseWhenTheRemoteMovesAfterTheFetch) {
  configure("\"safety_defaults\":{\"rewrite_history\":true}");
  git(work, {"commit", "-q", "--amend", "-m", "Reworded"});
  std::string theirs;
  // The action has fetched by the time this runs, so its lease names a tip the remote no longer
  // has, and git answers "stale info". The variable is filled only during act, so it may be read
  // only afterwards.
  RunnerWithInterlude interlude(runner, [&] { theirs = pushFromOther("theirs.txt", "t\n"); });
  const ActionOutcome refused = act("rewrite", work, "main", "work", [&](Engine& e) { e.runner = &interlude; });
  ASSERT_TRUE(refused.error);
  EXPECT_NE(refused.error->message.find("stale info"), std::string::npos) << refused.error->message;
  EXPECT_EQ(head(remote, "main"), theirs);
}

TEST_F(RemoteOperationsTest, PublishAsksUnlessThePolicySaysAlways) {
  git(work, {"checkout", "-q", "-b", "topic"});
  const std::string topic = commitFile(work, "topic.txt", "t\n", "Topic");
  EXPECT_EQ(resultOf(act("publish", work, "topic")), "publish needs confirmation (--approve-publish)");
  const ActionOutcome published = act("publish", work, "topic", "", [](Engine& e) { e.approvePublish = true; });
  EXPECT_EQ(resultOf(published), "ok");
  // There was no remote branch before, hence no old commit to log.
  EXPECT_EQ(published.log.Old, "");
  EXPECT_EQ(published.log.New, topic);
  EXPECT_EQ(head(remote, "topic"), topic);
  EXPECT_EQ(git(work, {"rev-parse", "--abbrev-ref", "topic@{upstream}"}), "origin/topic");
  // No approval is given here, yet the answer is about the upstream: that check comes before the
  // question of confirmation.
  EXPECT_EQ(resultOf(act("publish", work, "topic")), "branch already has an upstream");

  configure("\"safety_defaults\":{\"publish\":\"always\"}");
  git(work, {"checkout", "-q", "-b", "second"});
  EXPECT_EQ(resultOf(act("publish", work, "second")), "ok");

  // The other clone creates this branch on the remote, and nothing in the local refs tells of it
  // before the action runs.
  git(other, {"push", "-q", "origin", "main:refs/heads/taken"});
  git(work, {"checkout", "-q", "-b", "taken"});
  commitFile(work, "taken.txt", "t\n", "Mine, not theirs");
  EXPECT_EQ(resultOf(act("publish", work, "taken")), "remote branch already exists; set its upstream in git first");
  EXPECT_EQ(head(remote, "taken"), head(other));
}

TEST_F(RemoteOperationsTest, APushSendsTheCheckedHeadNotACommitMadeMeanwhile) {
  configure(R"("safety_defaults":{"rewrite_history":true,"publish":"always"})");
  // Each verb, with a commit made to the branch by someone else just before git pushes.
  auto actWithLateCommit = [&](const std::string& verb, const std::string& branch) {
    // The commit lands after the action has settled which head to send but before git pushes.
    RunnerWithInterlude interlude(runner, [&] { commitFile(work, "late.txt", verb + "\n", "Late " + verb); });
    const ActionOutcome outcome =
        act(verb, work, branch, "work", [&](Engine& e) { e.runner = &interlude; });
    EXPECT_EQ(resultOf(outcome), "ok") << verb;
    // Without this, an interlude that never ran would let the next check pass for no reason.
    EXPECT_NE(head(work), outcome.log.New) << verb << ": the late commit was made";
    EXPECT_EQ(head(remote, branch), outcome.log.New) << verb;
  };
  commitFile(work, "mine.txt", "m\n", "Mine");
  actWithLateCommit("push", "main");
  // Drops the late commit of the first round, which was never pushed, so the rewrite starts from
  // what the remote holds.
  git(work, {"reset", "-q", "--hard", "origin/main"});
  git(work, {"commit", "-q", "--amend", "-m", "Mine, reworded"});
  actWithLateCommit("rewrite", "main");

  git(work, {"checkout", "-q", "-b", "topic"});
  commitFile(work, "topic.txt", "t\n", "Topic");
  actWithLateCommit("publish", "topic");
  // The upstream is set although the branch has by now moved past the commit that was sent.
  EXPECT_EQ(git(work, {"rev-parse", "--abbrev-ref", "topic@{upstream}"}), "origin/topic");
}

TEST_F(RemoteOperationsTest, PushTagsSendsOnlyTagsOnBothBranchAndRemote) {
  configure("\"safety_defaults\":{\"push_tags\":true}");
  git(work, {"tag", "-a", "-m", "Release", "v1"});
  // This commit stays unpushed, so the tag on it points at something the remote branch does not
  // contain and is left behind.
  commitFile(work, "local.txt", "l\n", "Local only");
  git(work, {"tag", "local"});
  const ActionOutcome pushed = act("push-tags", work, "main");
  EXPECT_EQ(resultOf(pushed), "ok");
  EXPECT_EQ(pushed.log.Old, "");
  // The type "tag", not "commit", shows that the annotated tag object itself arrived.
  EXPECT_EQ(git(remote, {"for-each-ref", "--format=%(refname) %(objecttype)", "refs/tags/"}), "refs/tags/v1 tag");
}

TEST_F(RemoteOperationsTest, DeleteRemoteSparesTheDefaultBranch) {
  configure("\"safety_defaults\":{\"delete_remote\":true}");
  // Refused even though the setting allows deletion of remote branches.
  EXPECT_EQ(resultOf(act("delete-remote", work, "main", "work")), "cannot delete the default branch");
  git(work, {"checkout", "-q", "-b", "old"});
  git(work, {"push", "-q", "-u", "origin", "old"});
  const ActionOutcome deleted = act("delete-remote", work, "old", "work");
  EXPECT_EQ(resultOf(deleted), "ok");
  // The log keeps the deleted tip as the old value, from which the branch could be made again; the
  // new value is empty.
  EXPECT_EQ(deleted.log.Old, head(work));
  EXPECT_EQ(deleted.log.New, "");
  EXPECT_EQ(git(remote, {"branch", "--list", "old"}), "");
}

TEST_F(RemoteOperationsTest, UpstreamsThatAreNotOnePlainRemoteAreRefused) {
  git(work, {"checkout", "-q", "-b", "local", "--track", "main"});  // upstream is a local branch
  EXPECT_EQ(resultOf(act("push", work, "local")), "upstream must track a remote-tracking branch");
  git(work, {"checkout", "-q", "main"});
  // Fetching from one place and pushing to another would make the comparison with the fetched
  // state say nothing about the branch being pushed to.
  git(work, {"remote", "set-url", "--push", "origin", other});
  EXPECT_EQ(resultOf(act("push", work, "main")), "upstream must have one matching fetch/push URL");

  const Engine engine = makeEngine();
  // None of these is a usable remote name: an empty one, git's "." for the repository itself, one
  // that reads as an option, and one holding a line break.
  for (const char* name : {"", ".", "-oProxy", "origin\nx"}) {
    const MaybeError refused = namedRemote(engine, work, name);
    ASSERT_TRUE(refused) << name;
    EXPECT_EQ(refused->message, "upstream must use one named remote");
  }
}

}  // namespace
}  // namespace orvane::engine
