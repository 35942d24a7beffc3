/*
 * Checks how OnboardingDraft takes in searches and inspections and keeps its roots, rows and live
 * jobs in step. Adding a root or beginning an inspection returns a job, and results come back
 * through receive, which accepts them only from the job that is live for that scope. Accepted
 * events update the root or the row, and ending events remove the job. The tests read the revision
 * to see how many changes a call made, and compare whole copies of the draft where a call must
 * change nothing. Stopping, suspending and removing return the jobs they ended.
 */
#include "app/core/setup/onboarding_draft.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "tests/app/core/qt_printers.h"
#include "tests/app/core/setup/onboarding_values.h"
#include "tests/app/core/temp_folder.h"

namespace orvane {
namespace {

using testing::repo;
using Payload = OnboardingEvent::Payload;
using Check = OnboardingCheckStatus;
using Search = OnboardingSearchStatus;

// One branch and no findings: the tests here look only at whether a result is complete and whether
// it is kept.
OnboardingInspection inspection(bool complete) {
  return {{OnboardingBranch{QString("main"), 0}}, complete, {}};
}

// The base settings: "watched" is already watched, "excluded" was left out before.
OnboardingDraft makeDraft() {
  OnboardingSettings base("1", {"watched"});
  base.excludedRepositories = {"excluded"};
  // Each call makes a new session, so a job from an earlier draft does not fit a later one.
  return OnboardingDraft(base, QUuid::createUuid());
}

// Gives each test its own draft, along with helpers to add a searched root and to look up a row.
class OnboardingDraftTest : public ::testing::Test {
 protected:
  // A root at /src that has reported each of `ids`.
  OnboardingJob search(const QStringList& ids, const QString& path = "/src") {
    // The search is left live, so callers can send more events with the returned job. Adding the
    // root counts one change, and the finds are counted on top of it.
    const OnboardingJob job = *draft.addRoot(path);
    for (const QString& id : ids) EXPECT_TRUE(draft.receive({job, repo(id)}));
    return job;
  }
  const OnboardingRow& rowOf(const QString& id) {
    for (const OnboardingRow& row : draft.repositories()) {
      if (row.id() == id) return row;
    }
    // Throwing ends the test with the missing id, since there is no row a reference could be bound
    // to.
    throw std::runtime_error("no row " + id.toStdString());
  }
  // Refusals are silent: the whole draft, revision included, stays as it was.
  void expectUnchanged(const OnboardingDraft& before) { EXPECT_EQ(draft, before); }

  // Tests that loop over cases assign a new draft here to start each case from the beginning.
  OnboardingDraft draft = makeDraft();
};

TEST_F(OnboardingDraftTest, StartsEditingFromItsBase) {
  OnboardingSettings base("1", {});
  // A policy in the base shows that the draft begins with the existing policies and not with an
  // empty set.
  base.policies.insert("a", OnboardingPolicy{.safety = {}, .production = true});
  const QUuid session = QUuid::createUuid();
  const OnboardingDraft fresh(base, session);
  EXPECT_EQ(fresh.session(), session);
  EXPECT_EQ(fresh.base(), base);
  EXPECT_EQ(fresh.revision(), 0u);
  EXPECT_EQ(fresh.phase(), OnboardingPhase::Editing);
  EXPECT_EQ(fresh.policies(), base.policies);
  EXPECT_TRUE(fresh.roots().isEmpty() && fresh.liveJobs().isEmpty());
}

TEST_F(OnboardingDraftTest, AddsEachFolderOnceWhateverFormItsPathTakes) {
  testing::TempFolder temp;
  const QString folder = temp.filePath("projects");
  // The folder and the link must really exist, because recognising the link as the same folder
  // depends on the file system.
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(QFile::link(folder, temp.filePath("link")));

  const std::optional<OnboardingJob> job = draft.addRoot(folder);
  ASSERT_TRUE(job);
  EXPECT_EQ(job->session, draft.session());
  // The job carries the revision the draft reached by adding the root: from 0 to 1.
  EXPECT_EQ(job->revision, 1u);
  ASSERT_EQ(draft.roots().size(), 1);
  const OnboardingRoot& root = draft.roots()[0];
  EXPECT_EQ(job->scope, OnboardingScope::root(root.id));
  EXPECT_EQ(draft.liveJobs().value(job->scope, *job), *job);
  // Everything but the id and the path is expected at its default, so a new root has no issues and
  // no progress.
  EXPECT_EQ(root, (OnboardingRoot{.id = root.id, .path = folder}));

  const OnboardingDraft before = draft;
  // A trailing slash, a symbolic link and a "./" step all lead to the folder that is already a
  // root.
  for (const QString& same : {folder + "/", temp.filePath("link"), temp.filePath("./projects")}) {
    EXPECT_FALSE(draft.addRoot(same)) << same.toStdString();
  }
  expectUnchanged(before);
  // The parent contains the first root but is a different folder, so it is added beside it. The
  // revision ends at 2 because the three refusals counted nothing.
  ASSERT_TRUE(draft.addRoot(temp.path()));
  EXPECT_EQ(draft.roots()[0].path, folder);
  EXPECT_EQ(draft.revision(), 2u);
}

TEST_F(OnboardingDraftTest, SearchEventsChangeTheirRoot) {
  struct Case {
    const char* name;
    QList<Payload> payloads;
    Search status;
    int issues;
    std::optional<QString> progress;
    bool live;
  };
  const OnboardingIssue unreadable{"/src/locked", "permission denied"};
  // Progress and issues leave the search live; a finish or a failure ends it. An earlier issue
  // turns a finish into Partial, and the last progress stays on the root after the end.
  const QList<Case> cases{
      {"progress", {OnboardingEvent::Progress{"/src/a"}}, Search::Searching, 0, "/src/a", true},
      {"issue", {unreadable}, Search::Searching, 1, {}, true},
      {"clean finish", {OnboardingEvent::Finished{}}, Search::Complete, 0, {}, false},
      {"finish after an issue",
       {OnboardingEvent::Progress{"/src/b"}, unreadable, OnboardingEvent::Finished{}},
       Search::Partial, 1, "/src/b", false},
      {"failure", {OnboardingEvent::Failure{"walk failed"}}, Search::Partial, 1, {}, false},
  };
  // The failure case has to stay last, because the check after the loop reads the draft it leaves
  // behind.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    draft = makeDraft();
    const OnboardingJob job = *draft.addRoot("/src");
    for (const Payload& payload : c.payloads) EXPECT_TRUE(draft.receive({job, payload}));
    // One change for adding the root and one per event, so the case with three events ends at 4.
    EXPECT_EQ(draft.revision(), 1u + c.payloads.size());
    const OnboardingRoot& root = draft.roots()[0];
    EXPECT_EQ(root.status, c.status);
    EXPECT_EQ(root.issues.size(), c.issues);
    EXPECT_EQ(root.progress, c.progress);
    EXPECT_EQ(draft.liveJobs().contains(job.scope), c.live);
  }
  // A failure is an issue of the root's own folder.
  EXPECT_EQ(draft.roots()[0].issues, (QList<OnboardingIssue>{{"/src", "walk failed"}}));
}

TEST_F(OnboardingDraftTest, InspectionEventsChangeTheirRow) {
  struct Case {
    const char* name;
    Payload payload;
    Check check;
    std::optional<OnboardingInspection> inspection;
    std::optional<QString> error;
    quint64 added;
  };
  // A new result replaces the earlier one and a failure drops it. A finish without a result keeps
  // it but marks it incomplete, and is the one ending that counts two changes.
  const QList<Case> cases{
      {"complete result", inspection(true), Check::Complete, inspection(true), {}, 1},
      {"partial result", inspection(false), Check::Incomplete, inspection(false), {}, 1},
      {"failure", OnboardingEvent::Failure{"git broke"}, Check::Failed, {}, "git broke", 1},
      // A kept earlier result is no longer complete when the new one never came.
      {"finished without a result", OnboardingEvent::Finished{}, Check::Incomplete,
       inspection(false), {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    draft = makeDraft();
    search({"a"});
    // This first run supplies the earlier complete result, so that each case can show what becomes
    // of it.
    const OnboardingJob first = *draft.beginInspection("a");
    ASSERT_TRUE(draft.receive({first, inspection(true)}));
    const OnboardingJob job = *draft.beginInspection("a");
    EXPECT_EQ(rowOf("a").check, Check::Checking);
    EXPECT_EQ(rowOf("a").inspection, inspection(true));  // on show until the new result

    const quint64 before = draft.revision();
    EXPECT_TRUE(draft.receive({job, c.payload}));
    EXPECT_EQ(draft.revision(), before + c.added);
    EXPECT_EQ(rowOf("a").check, c.check);
    EXPECT_EQ(rowOf("a").inspection, c.inspection);
    EXPECT_EQ(rowOf("a").error, c.error);
    // Every way of ending the inspection frees its scope, which allows another one to begin.
    EXPECT_FALSE(draft.liveJobs().contains(job.scope));
    // The job ended: anything more it sends is stale.
    const OnboardingDraft ended = draft;
    EXPECT_FALSE(draft.receive({job, OnboardingEvent::Finished{}}));
    expectUnchanged(ended);
  }
}

TEST_F(OnboardingDraftTest, RejectsEventsThatAreNotCurrentOrDoNotFitTheirScope) {
  const OnboardingJob old = search({"a"});
  // Stopping and continuing gives the same scope a new job, which makes the old one stale although
  // its root still exists.
  draft.stop(old.scope);
  const OnboardingJob current = *draft.continueSearch(old.scope);
  const OnboardingJob inspecting = *draft.beginInspection("a");

  // Each altered copy differs from the live job in one part, so its rejection can be put down to
  // that part.
  OnboardingJob otherSession = current;
  otherSession.session = QUuid::createUuid();
  OnboardingJob otherRevision = current;
  otherRevision.revision -= 1;
  // Session, revision and scope all match, yet the event is rejected: a job has an identity of its
  // own beyond these three.
  const OnboardingJob otherId(current.session, current.revision, current.scope);
  // A well-formed job for a root that was never added, so no live job stands under its scope.
  const OnboardingJob noLiveJob(draft.session(), 1, OnboardingScope::root(QUuid::createUuid()));

  const QList<OnboardingEvent> rejected{
      {old, repo("b")},  // replaced by a newer job of the same scope
      {otherSession, repo("b")},
      {otherRevision, repo("b")},
      {otherId, repo("b")},
      {noLiveJob, repo("b")},
      {current, inspection(true)},  // a search delivers no inspection
      {inspecting, repo("b")},      // an inspection reports neither finds,
      {inspecting, OnboardingEvent::Progress{"/src"}},  // nor progress,
      {inspecting, OnboardingIssue{"/src", "x"}},       // nor issues
  };
  const OnboardingDraft before = draft;
  for (const OnboardingEvent& event : rejected) EXPECT_FALSE(draft.receive(event));
  expectUnchanged(before);
  // The same find is accepted from the live job, so the rejections above were not caused by the
  // find or by a dead search.
  EXPECT_TRUE(draft.receive({current, repo("b")}));
}

TEST_F(OnboardingDraftTest, ListsNewFindsChosenUnlessExcludedOrWatched) {
  // "new" is reported twice but gets a single row, at the place of its first report.
  search({"new", "excluded", "watched", "new"});
  ASSERT_EQ(draft.repositories().size(), 3);
  EXPECT_EQ(draft.repositories()[0].repository, repo("new"));
  EXPECT_EQ(draft.repositories()[1].id(), "excluded");
  EXPECT_EQ(draft.repositories()[2].id(), "watched");
  EXPECT_FALSE(rowOf("new").alreadyWatching);
  EXPECT_TRUE(rowOf("watched").alreadyWatching);
  EXPECT_EQ(rowOf("new").check, Check::Pending);
  EXPECT_EQ(draft.selectedIDs(), QSet<QString>{"new"});
  EXPECT_EQ(draft.revision(), 5u);  // the root, then every accepted find, repeats included
}

TEST_F(OnboardingDraftTest, ListsWhatIsWatchedAlreadyBeforeAnyFolderIsSearched) {
  // "new" is passed over because the base does not watch it; listing is not a way to add
  // repositories.
  draft.listWatched({repo("watched"), repo("new")});  // only what the base watches
  ASSERT_EQ(draft.repositories().size(), 1);
  EXPECT_TRUE(rowOf("watched").alreadyWatching);
  // No root has reported the row yet. An empty set of sources is allowed for a watched row.
  EXPECT_TRUE(rowOf("watched").sources.isEmpty());
  EXPECT_TRUE(draft.selectedIDs().isEmpty());
  EXPECT_EQ(draft.revision(), 1u);
  const OnboardingDraft listed = draft;
  // The row is there already, so listing it again changes nothing, not even the revision.
  draft.listWatched({repo("watched")});
  expectUnchanged(listed);

  // A root that finds it too leaves it listed when the root goes.
  const OnboardingJob job = search({"watched", "new"});
  // Being found adds the root as a source to the existing row instead of making a second one.
  EXPECT_EQ(rowOf("watched").sources, QSet<QUuid>{job.scope.rootID()});
  // Takes away the last source of both rows. "new" leaves with it, while the watched row stays
  // without any source.
  draft.removeRoot(job.scope);
  ASSERT_EQ(draft.repositories().size(), 1);
  EXPECT_EQ(draft.repositories()[0].id(), "watched");
}

TEST_F(OnboardingDraftTest, ContinuesOnlyARootWhoseSearchIsNotLive) {
  const OnboardingJob job = search({});
  const OnboardingDraft before = draft;
  // The search is still live, and a second job for the same scope would make the first one stale.
  EXPECT_FALSE(draft.continueSearch(job.scope));
  EXPECT_FALSE(draft.continueSearch(OnboardingScope::root(QUuid::createUuid())));
  EXPECT_FALSE(draft.continueSearch(OnboardingScope::inspection("a")));
  expectUnchanged(before);

  draft.receive({job, OnboardingEvent::Progress{"/src/deep"}});
  // The issue is what makes the finish below Partial, giving a root that has something left to
  // continue.
  draft.receive({job, OnboardingIssue{"/src/locked", "denied"}});
  draft.receive({job, OnboardingEvent::Finished{}});
  ASSERT_EQ(draft.roots()[0].status, Search::Partial);
  const std::optional<OnboardingJob> again = draft.continueSearch(job.scope);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->revision, draft.revision());
  const OnboardingRoot& root = draft.roots()[0];
  EXPECT_EQ(root.status, Search::Searching);
  // Issues and progress belong to the earlier search, so they are cleared; otherwise a finish
  // without trouble would still come out as Partial.
  EXPECT_TRUE(root.issues.isEmpty());
  EXPECT_FALSE(root.progress);
}

TEST_F(OnboardingDraftTest, KeepsAtMostTwoInspectionsLive) {
  search({"a", "b", "c", "watched"});
  const OnboardingJob a = *draft.beginInspection("a");
  const OnboardingDraft oneLive = draft;
  // A row that is being inspected cannot be given a second job, even though there is room for one
  // more.
  EXPECT_FALSE(draft.beginInspection("a"));
  EXPECT_FALSE(draft.beginInspection("unknown"));
  expectUnchanged(oneLive);

  ASSERT_TRUE(draft.beginInspection("watched"));  // already watched rows may be inspected
  const OnboardingDraft twoLive = draft;
  // c could be inspected, but a and watched hold both places. The live search of /src does not
  // take one.
  EXPECT_FALSE(draft.beginInspection("c"));
  expectUnchanged(twoLive);
  // The result ends the job of a and frees its place for c.
  ASSERT_TRUE(draft.receive({a, inspection(true)}));
  EXPECT_TRUE(draft.beginInspection("c"));
}

TEST_F(OnboardingDraftTest, StopEndsOnlyALiveJob) {
  const OnboardingJob searching = search({"a", "b"});
  // Gives a an earlier complete result, whereas b is inspected for the first time below. The two
  // show what a stop does with and without a result to keep.
  ASSERT_TRUE(draft.receive({*draft.beginInspection("a"), inspection(true)}));
  const OnboardingJob a = *draft.beginInspection("a");
  const OnboardingJob b = *draft.beginInspection("b");

  const OnboardingDraft before = draft;
  // Neither scope has a live job, so there is nothing to stop and no change to count.
  EXPECT_TRUE(draft.stop(OnboardingScope::inspection("c")).isEmpty());
  EXPECT_TRUE(draft.stop(OnboardingScope::root(QUuid::createUuid())).isEmpty());
  expectUnchanged(before);

  EXPECT_EQ(draft.stop(a.scope), QList<OnboardingJob>{a});
  EXPECT_EQ(draft.revision(), before.revision() + 1);
  EXPECT_EQ(rowOf("a").check, Check::Incomplete);
  // The result is kept but no longer counts as complete, because the inspection meant to replace
  // it was cut short.
  EXPECT_EQ(rowOf("a").inspection, inspection(false));

  const QList<OnboardingJob> suspended = draft.suspend();
  EXPECT_EQ(QSet<OnboardingJob>(suspended.begin(), suspended.end()),
            (QSet<OnboardingJob>{searching, b}));
  // One change for stopping a and one for each of the two jobs that suspend ended, 1 + 2 = 3.
  EXPECT_EQ(draft.revision(), before.revision() + 3);
  EXPECT_EQ(draft.roots()[0].status, Search::Partial);
  EXPECT_EQ(rowOf("b").check, Check::Incomplete);
  // b never had a result, so none is made up for it when its inspection is stopped.
  EXPECT_FALSE(rowOf("b").inspection);
  EXPECT_TRUE(draft.liveJobs().isEmpty());
  EXPECT_TRUE(draft.suspend().isEmpty());
}

TEST_F(OnboardingDraftTest, ARowSharedByTwoRootsLeavesWithTheLastOfThem) {
  const OnboardingJob first = search({"shared", "only-first"});
  const OnboardingJob second = search({"shared"}, "/elsewhere");
  // "shared" is found by both roots and still has one row, so three finds give two rows.
  ASSERT_EQ(draft.repositories().size(), 2);
  EXPECT_EQ(rowOf("shared").sources, (QSet<QUuid>{first.scope.rootID(), second.scope.rootID()}));

  // The first root's search is still live; the shared row stays with the second.
  quint64 before = draft.revision();
  EXPECT_EQ(draft.removeRoot(first.scope), QList<OnboardingJob>{first});
  // One change for stopping the live search and one for removing the root.
  EXPECT_EQ(draft.revision(), before + 2);
  EXPECT_EQ(draft.roots().size(), 1);
  ASSERT_EQ(draft.repositories().size(), 1);
  EXPECT_EQ(rowOf("shared").sources, QSet<QUuid>{second.scope.rootID()});
  // The shared row keeps its choice when it loses one of its sources.
  EXPECT_EQ(draft.selectedIDs(), QSet<QString>{"shared"});

  // Ends the second search, so the inspection is the only job that removing the root can stop.
  ASSERT_TRUE(draft.receive({second, OnboardingEvent::Finished{}}));
  const OnboardingJob inspecting = *draft.beginInspection("shared");
  before = draft.revision();
  // The row goes with its last root, and its inspection must be stopped too, or a live job would
  // be left without a row.
  EXPECT_EQ(draft.removeRoot(second.scope), QList<OnboardingJob>{inspecting});
  EXPECT_EQ(draft.revision(), before + 2);
  EXPECT_TRUE(draft.roots().isEmpty() && draft.repositories().isEmpty());
  EXPECT_TRUE(draft.selectedIDs().isEmpty() && draft.liveJobs().isEmpty());
}

TEST_F(OnboardingDraftTest, RemovingAnUnknownRootStillCountsAChange) {
  const OnboardingDraft before = draft;
  // The scope is of the right kind but names no root: nothing is removed, yet the revision goes up
  // by one. A scope of the wrong kind, tried next, counts nothing.
  EXPECT_TRUE(draft.removeRoot(OnboardingScope::root(QUuid::createUuid())).isEmpty());
  EXPECT_EQ(draft.revision(), before.revision() + 1);
  EXPECT_TRUE(draft.removeRoot(OnboardingScope::inspection("a")).isEmpty());
  EXPECT_EQ(draft.revision(), before.revision() + 1);
}

TEST_F(OnboardingDraftTest, ARemovedRepositoryStaysOutForTheRestOfTheSetup) {
  const OnboardingJob job = search({"a", "b", "watched"});
  const OnboardingJob inspecting = *draft.beginInspection("a");

  const OnboardingDraft before = draft;
  // Watched rows cannot be removed in the setup, and an unknown id is ignored in the same silent
  // way.
  EXPECT_TRUE(draft.removeRepository("watched").isEmpty());
  EXPECT_TRUE(draft.removeRepository("unknown").isEmpty());
  expectUnchanged(before);

  EXPECT_EQ(draft.removeRepository("a"), QList<OnboardingJob>{inspecting});
  // Two changes, one for the stopped inspection and one for the removal. b has no job, so removing
  // it adds just one and brings the total to 3.
  EXPECT_EQ(draft.revision(), before.revision() + 2);
  EXPECT_EQ(draft.removeRepository("b"), QList<OnboardingJob>{});
  EXPECT_EQ(draft.revision(), before.revision() + 3);
  EXPECT_EQ(draft.repositories().size(), 1);
  EXPECT_TRUE(draft.selectedIDs().isEmpty());

  // Reported again, by its own root or another: accepted, and nothing changes.
  const OnboardingJob other = *draft.addRoot("/other");
  const OnboardingDraft removed = draft;
  // The event is accepted because its job is live, but unlike a repeated find of a listed row it
  // does not raise the revision. The draft remembers the removal, whichever root reports the
  // repository.
  EXPECT_TRUE(draft.receive({job, repo("a")}));
  EXPECT_TRUE(draft.receive({other, repo("b")}));
  expectUnchanged(removed);
}

TEST_F(OnboardingDraftTest, AFindOfARemovedRootComesBackAsANewChosenRow) {
  const OnboardingJob job = search({"a"});
  // Removing a root says nothing against its repositories, so unlike removeRepository this does
  // not keep "a" out later.
  draft.removeRoot(job.scope);
  search({"a"}, "/again");
  EXPECT_EQ(draft.selectedIDs(), QSet<QString>{"a"});
  // The row starts over: it is chosen again by default and waits for an inspection like any new
  // find.
  EXPECT_EQ(rowOf("a").check, Check::Pending);
}

}  // namespace
}  // namespace orvane
