/*
 * Exercises the onboarding reads at two levels. Two tests hand inspectionFrom scan reports and
 * cleanup lists built in memory, so they need no engine. The other three run searches and
 * inspections through an engine client, over real Git repositories or a scripted fake engine. A
 * read hands its results to a callback as variant payloads; the tests gather these and check which
 * alternative arrived and in what order. Three of them also check that the temporary folder is
 * empty once reads have ended, whether by success, failure or cancelling.
 */
#include "app/core/setup/onboarding_engine_reads.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/core/foundation/user_facing_failure.h"
#include "app/core/setup/onboarding_engine_read_service.h"
#include "tests/app/core/fake_engine.h"
#include "tests/app/core/git_world.h"
#include "tests/app/core/patience.h"
#include "tests/app/core/qt_printers.h"

namespace orvane {
namespace {

using Kind = OnboardingFindingKind;
using Payload = OnboardingEvent::Payload;

// Its first two values equal the repoPath that worktreeRow writes, so rows from that helper belong
// to this repository unless a test overwrites repoPath.
const OnboardingRepository kRepo{"/w/a", "/w/a", "a"};

// The upstream is filled in for each row, even one a test later marks noUpstream, so the flags and
// not this text have to decide the findings. An empty branch leaves just "refs/remotes/origin/".
Repository worktreeRow(const QString& path, const QString& branch) {
  Repository row;
  row.path = path;
  row.repoPath = "/w/a";
  row.name = "a";
  row.branch = branch;
  row.upstream = "refs/remotes/origin/" + branch;
  return row;
}

// Keeps the order of the findings, so comparing the result with a list checks their sorting too.
// An id joins the kind and the target, as in "cleanup:done".
QStringList idsOf(const OnboardingInspection& inspection) {
  QStringList ids;
  for (const OnboardingFinding& finding : inspection.findings) ids.append(finding.id);
  return ids;
}

TEST(OnboardingEngineReadsTest, AScanAndACleanupListBecomeBranchesAndFindings) {
  Repository main = worktreeRow("/w/a", "main");
  main.ahead = 2;
  // The vanished worktree has no row of its own; it is known only through this list and still has
  // to become a finding.
  main.missingWorktrees = QStringList{"/w/gone"};
  Repository feature = worktreeRow("/w/a", "feature");
  feature.noUpstream = true;
  feature.notCheckedOut = true;
  Repository both = worktreeRow("/w/a", "both");
  both.ahead = 1;
  both.behind = 3;
  both.diverged = true;
  // This row is both detached and without an upstream, yet only a detached finding is expected.
  // With no branch name, the finding is identified by the folder.
  Repository loose = worktreeRow("/w/a-wt", "");
  loose.detached = true;
  loose.noUpstream = true;
  loose.dirty = true;
  // If this row were counted, it would add a fourth branch and a "noUpstream:main" finding.
  Repository nested = worktreeRow("/w/a/vendor/lib", "main");
  nested.repoPath = "/w/a/vendor/lib";
  nested.noUpstream = true;
  // The folder that could not be entered goes in the third list, the scan issues. It yields a
  // finding but does not make the inspection incomplete, unlike an error on a row.
  const ScanReport report{{main, feature, both, loose, nested}, {}, QList<ScanIssue>{{"/w/a/secret", "permission denied"}}};
  const CleanupCandidate clean{"/w/a", "done", "a", {}, "", false};
  // The file named here must come back as the details of the finding, and the last value as its
  // dirty mark.
  const CleanupCandidate dirty{"/w/a-old", "old", "a", {"notes.txt"}, "t", true};

  const OnboardingInspection inspection = inspectionFrom(kRepo, report, QList{clean, dirty});
  EXPECT_TRUE(inspection.complete);
  EXPECT_EQ(inspection.branchCount(), 3);  // the detached checkout has no name
  // What feature holds is on no remote, so nothing can say how much waits.
  EXPECT_EQ(inspection.branches[1].ahead, std::nullopt);
  // One unknown count makes the whole sum unknown, although main and both alone would give a
  // number.
  EXPECT_EQ(inspection.waitingCount(), std::nullopt);
  // Without feature each branch has a count: main is ahead by 2 and both by 1, which makes 3. The
  // commits that both is behind by are not added.
  const ScanReport published{{main, both}, {}, {}};
  EXPECT_EQ(inspectionFrom(kRepo, published, QList<CleanupCandidate>{}).waitingCount(), 3);
  // In the order of their kinds; the nested repository is not this one.
  EXPECT_EQ(idsOf(inspection),
            QStringList({"folderUnavailable:/w/a/secret", "missingWorktree:/w/gone", "cleanup:done",
                         "cleanup:old", "noUpstream:feature", "detached:/w/a-wt", "diverged:both"}));
  // Index 3 counts from zero in the order checked above, which makes it "cleanup:old".
  const OnboardingFinding& old = inspection.findings[3];
  EXPECT_TRUE(old.dirty);
  EXPECT_EQ(old.details, "notes.txt");
  EXPECT_EQ(old.target, "old");
  EXPECT_TRUE(inspection.findings[5].dirty);  // the detached checkout has changes
  EXPECT_FALSE(inspection.findings[4].dirty);
  for (const OnboardingFinding& finding : inspection.findings) {
    EXPECT_NE(finding.kind, Kind::OperationInProgress);
    EXPECT_FALSE(finding.message.isEmpty());
  }
}

TEST(OnboardingEngineReadsTest, WhatTheEngineCouldNotReadLeavesTheInspectionIncomplete) {
  Repository main = worktreeRow("/w/a", "main");
  Repository broken = worktreeRow("/w/a", "broken");
  // The error outranks the flag set next to it: the branch stays in the list, but its missing
  // upstream is not reported.
  broken.error = "bad object";
  broken.noUpstream = true;
  // An absent cleanup list differs from an empty one. The first means the candidates are unknown,
  // the second that there are none.
  EXPECT_FALSE(inspectionFrom(kRepo, {{main}, {}, {}}, std::nullopt).complete);  // no cleanup list
  const OnboardingInspection partial = inspectionFrom(kRepo, {{main, broken}, {}, {}}, QList<CleanupCandidate>{});
  EXPECT_FALSE(partial.complete);
  EXPECT_TRUE(partial.findings.isEmpty());  // its counts were never read
  EXPECT_EQ(partial.branches[1].ahead, std::nullopt);

  // The second list holds scan errors. One for the repository's own path explains why there are no
  // rows, so the result is a finding and not an exception.
  const ScanReport gone{{}, {{"/w/a", "lstat /w/a: no such file or directory"}}, {}};
  const OnboardingInspection unreadable = inspectionFrom(kRepo, gone, std::nullopt);
  EXPECT_FALSE(unreadable.complete);
  ASSERT_EQ(unreadable.findings.size(), 1);
  EXPECT_EQ(unreadable.findings[0].kind, Kind::FolderUnavailable);
  EXPECT_EQ(unreadable.findings[0].details, "lstat /w/a: no such file or directory");
  // Neither a row nor an error mentions the repository, so there is nothing to build an inspection
  // from and the call throws.
  EXPECT_THROW(inspectionFrom(kRepo, {{}, {}, {}}, QList<CleanupCandidate>{}), UserFacingFailure);
}

// The callback refers to a local list, so the read must make its last delivery before it returns.
QList<Payload> collect(const std::function<void(const OnboardingDelivery&)>& read) {
  QList<Payload> payloads;
  read([&](const Payload& payload) { payloads.append(payload); });
  return payloads;
}

TEST(OnboardingEngineReadsTest, SearchesAndInspectsRealRepositoriesThroughTheEngine) {
  testing::GitWorld world;
  const QString remote = world.makeBare("remotes/a.git");
  const QString a = world.makeClone(remote, "work/a");
  world.makeRepo("work/deeper/b");
  // The branch is made before the next commit, so main contains all of done and moves past it.
  // That makes done a cleanup candidate.
  world.git(a, {"branch", "done"});
  world.git(a, {"push", "-q", "-u", "origin", "done"});
  world.commitFile(a, "change.txt", "Waiting change");
  // Starts at the unpushed commit and is never pushed itself, so it has no upstream to be compared
  // with.
  world.git(a, {"branch", "feature"});
  world.git(a, {"worktree", "add", "-q", world.path("work/a-gone"), "-b", "gone"});
  // Deleting the folder behind Git's back leaves the worktree registered, which is the state the
  // inspection must report.
  QDir(world.path("work/a-gone")).removeRecursively();
  const EngineClient client = world.client();

  DiscoveryCancellation searching;
  const QList<Payload> found = collect([&](const OnboardingDelivery& deliver) {
    searchWithEngine(client, world.path("work"), searching, deliver);
  });
  QStringList ids;
  for (const Payload& payload : found) {
    if (const auto* repository = std::get_if<OnboardingRepository>(&payload)) ids.append(repository->id);
  }
  // Sorted because the test does not depend on the order in which the search meets the
  // repositories.
  ids.sort();
  EXPECT_EQ(ids, QStringList({a, world.path("work/deeper/b")}));
  ASSERT_FALSE(found.isEmpty());
  EXPECT_TRUE(std::holds_alternative<OnboardingEvent::Finished>(found.last()));

  DiscoveryCancellation inspecting;
  const QList<Payload> inspected = collect([&](const OnboardingDelivery& deliver) {
    inspectWithEngine(client, {a, a, "a"}, SafetySettings::safe(), inspecting, deliver);
  });
  ASSERT_EQ(inspected.size(), 1);
  const auto* result = std::get_if<OnboardingInspection>(&inspected[0]);
  // On failure the index tells which alternative came instead, for example a failure.
  ASSERT_TRUE(result) << inspected[0].index();
  EXPECT_TRUE(result->complete);
  // main, done, feature, and gone, checked out in the vanished worktree.
  EXPECT_EQ(result->branchCount(), 4);
  EXPECT_EQ(result->waitingCount(), std::nullopt);  // feature was never published
  const QStringList findings = idsOf(*result);
  EXPECT_TRUE(findings.contains("missingWorktree:" + world.path("work/a-gone"))) << findings.join(", ").toStdString();
  EXPECT_TRUE(findings.contains("cleanup:done")) << findings.join(", ").toStdString();
  EXPECT_TRUE(findings.contains("noUpstream:feature")) << findings.join(", ").toStdString();
  EXPECT_TRUE(QDir(world.path("tmp")).isEmpty());

  // With cleanup off the engine has no candidates to list.
  SafetySettings noCleanup = SafetySettings::safe();
  noCleanup.cleanup = CleanupPolicy::Off;
  const QList<Payload> quiet = collect([&](const OnboardingDelivery& deliver) {
    inspectWithEngine(client, {a, a, "a"}, noCleanup, inspecting, deliver);
  });
  // Turning cleanup off must still give an inspection, not a failure payload.
  ASSERT_TRUE(std::holds_alternative<OnboardingInspection>(quiet[0]));
  EXPECT_FALSE(idsOf(std::get<OnboardingInspection>(quiet[0])).contains("cleanup:done"));
}

TEST(OnboardingEngineReadsTest, AFailedReadEndsWithItsMessage) {
  testing::FakeEngine engine;
  // The engine both prints an error and exits with 1. The text inside the JSON has to arrive
  // unchanged, as the only payload, with no Finished after it.
  engine.answer("{\"error\":\"walk failed\"}\n", 1);
  DiscoveryCancellation cancellation;
  const QList<Payload> search = collect([&](const OnboardingDelivery& deliver) {
    searchWithEngine(engine.client(), "/w", cancellation, deliver);
  });
  EXPECT_EQ(search, QList<Payload>{OnboardingEvent::Failure{"walk failed"}});
  const QList<Payload> inspection = collect([&](const OnboardingDelivery& deliver) {
    inspectWithEngine(engine.client(), kRepo, SafetySettings::safe(), cancellation, deliver);
  });
  EXPECT_EQ(inspection, QList<Payload>{OnboardingEvent::Failure{"walk failed"}});
  EXPECT_TRUE(QDir(engine.temporaryFolder).isEmpty());

  // A cleanup list the engine refuses fails the inspection with its words.
  testing::FakeEngine listing;
  // A valid scan of the repository with no errors, so that the cleanup list is the only step that
  // can fail.
  listing.reply("scan", R"({"repositories":[{"path":"/w/a","repo_path":"/w/a","name":"a",)"
                        R"("branch":"main","upstream":"refs/remotes/origin/main","head":"1",)"
                        R"("ahead":0,"behind":0,"diverged":false,"dirty":false,)"
                        R"("detached":false,"no_upstream":false,"not_checked_out":false,)"
                        R"("production":false,"safety":{},"commits":[]}],"errors":[]})" "\n");
  listing.reply("refused", "{\"error\":\"repository is not watched\"}\n");
  // Scripts are chosen by engine verb: the scan prints its stored reply, while cleanup-list prints
  // the refusal and exits with 1.
  listing.steps("scan", "out scan\n");
  listing.steps("cleanup-list", "out refused\nexit 1\n");
  const QList<Payload> refused = collect([&](const OnboardingDelivery& deliver) {
    inspectWithEngine(listing.client(), kRepo, SafetySettings::safe(), cancellation, deliver);
  });
  EXPECT_EQ(refused, QList<Payload>{OnboardingEvent::Failure{"repository is not watched"}});
}

TEST(OnboardingEngineReadsTest, CancellingAReadStopsItsEngineAndLeavesNoFolder) {
  for (const QString verb : {"discover", "scan"}) {
    SCOPED_TRACE(verb.toStdString());
    testing::FakeEngine engine;
    engine.reply("found", R"({"repository":{"path":"/w/a","repo_path":"/w/a","name":"a"}})" "\n");
    // The engine prints one result and then stays alive, so the read can end only by being
    // cancelled.
    engine.steps("out found\nhang\nwait\n");
    OnboardingEngineReadService service(engine.client(),
                                        [](const QString&) { return SafetySettings::safe(); });
    const OnboardingJob job(QUuid::createUuid(), 1,
                            verb == "scan" ? OnboardingScope::inspection("/w/a")
                                           : OnboardingScope::root(QUuid::createUuid()));
    OnboardingReadOperation read = verb == "scan" ? service.inspectRepository(job, kRepo)
                                                  : service.searchRoot(job, "/w");
    // Cancelling before both processes run could pass without stopping anything, so the test waits
    // until two are recorded.
    ASSERT_TRUE(testing::pollUntil([&] { return engine.processes().size() == 2; }))
        << "the engine never started hanging";
    read.cancel();
    // Once the future has finished the processes must already be gone, so that is checked at once.
    // The folder's removal is given time by polling.
    read.events.waitForFinished();
    for (qint64 pid : engine.processes()) EXPECT_TRUE(testing::processGone(pid)) << pid;
    EXPECT_TRUE(testing::pollUntil([&] { return QDir(engine.temporaryFolder).isEmpty(); }))
        << "the temporary configuration stayed";
    read.cancel();  // again, after the end: harmless
  }
}

}  // namespace
}  // namespace orvane
