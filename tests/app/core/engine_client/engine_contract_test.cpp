// The client against the real engine on real repositories.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "app/core/discovery/discovery_cancellation.h"
#include "app/core/discovery/discovery_event.h"
#include "app/core/engine_client/engine_client.h"
#include "app/core/foundation/user_facing_failure.h"
#include "app/core/discovery/repository_selection.h"
#include "app/core/scan/workspace_refresh.h"
#include "tests/app/core/fake_engine.h"
#include "tests/app/core/git_world.h"
#include "tests/app/core/qt_printers.h"

namespace orvane {
namespace {

using testing::GitWorld;

// The pointer leads into the report's own list, so the report must outlive it. Both path and
// branch have to match; null means no entry has that pair.
const Repository* find(const ScanReport& report, const QString& path, const QString& branch) {
  for (const Repository& entry : report.repositories) {
    if (entry.path == path && entry.branch == branch) return &entry;
  }
  return nullptr;
}

TEST(EngineContractTest, ScanDecodesIntoTheReport) {
  GitWorld world;
  const QString remote = world.makeBare("remotes/app.git");
  const QString app = world.makeClone(remote, "work/app");
  // makeClone() has already pushed its README commit, so this one alone is unpushed: ahead is 1,
  // behind is 0, and the entry lists a single commit.
  world.commitFile(app, "feature.txt", "Add the feature");
  // The second watched folder is never created. The scan must still report the first one and give
  // the missing one as an error, not fail as a whole.
  world.save(Configuration({world.path("work"), world.path("work/missing")}, {}, 60));

  const ScanReport report = world.client().scan();

  const Repository* main = find(report, app, "main");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->repoPath, app);
  EXPECT_EQ(main->name, "app");
  EXPECT_EQ(main->upstream, "refs/remotes/origin/main");
  EXPECT_EQ(main->ahead, 1);
  EXPECT_EQ(main->behind, 0);
  EXPECT_TRUE(main->canPush());
  ASSERT_EQ(main->commits.size(), 1);
  EXPECT_EQ(main->commits[0].subject, "Add the feature");
  EXPECT_EQ(main->commits[0].files, QStringList({"feature.txt"}));
  ASSERT_EQ(report.errors.size(), 1);
  EXPECT_EQ(report.errors[0].path, world.path("work/missing"));
}

TEST(EngineContractTest, EngineErrorReachesTheUserAsItsMessage) {
  GitWorld world;
  // Written as raw text to the path the client reads its configuration from, because save() takes
  // a Configuration and so can't carry an unknown key.
  world.folder.write("app/config.json", "{\"unknown_key\":1}");
  try {
    world.client().scan();
    FAIL() << "the scan succeeded";
  } catch (const UserFacingFailure& failure) {
    EXPECT_TRUE(failure.message().contains("unknown_key")) << failure.message().toStdString();
  }
}

TEST(EngineContractTest, RefreshCleansUpAMergedPushedWorktreeAutomatically) {
  GitWorld world;
  const QString remote = world.makeBare("remotes/app.git");
  const QString app = world.makeClone(remote, "work/app");
  const QString done = world.path("work/app-done");
  // The branch has to end up both merged and pushed. The worktree's commit goes to origin/done,
  // main is fast-forwarded onto it, and main is pushed too, so no commit exists only here.
  world.git(app, {"worktree", "add", "-q", "-b", "done", done});
  world.commitFile(done, "done.txt", "Finish the work");
  world.git(done, {"push", "-q", "-u", "origin", "done"});
  world.git(app, {"merge", "-q", "--ff-only", "done"});
  world.git(app, {"push", "-q", "origin", "main"});
  Configuration configuration({world.path("work")}, {}, 60);
  configuration.safetyDefaults.cleanup = CleanupPolicy::Auto;
  // The same settings go to the file the engine is pointed at and to refresh() below, so the two
  // can't disagree on the cleanup policy.
  world.save(configuration);

  const WorkspaceRefresh refresh = world.client().refresh(configuration);

  // The streamed message is evaluated only when the check fails, so first() is never called on an
  // empty list.
  EXPECT_TRUE(refresh.actionErrors.isEmpty()) << refresh.actionErrors.first().toStdString();
  EXPECT_TRUE(refresh.candidates.isEmpty());
  EXPECT_NE(find(refresh.report, app, "main"), nullptr);
  EXPECT_EQ(find(refresh.report, done, "done"), nullptr);  // from the second scan
  EXPECT_FALSE(QFileInfo::exists(done));
  // git() returns trimmed output, so an empty string means that the branch went along with its
  // worktree folder.
  EXPECT_EQ(world.git(app, {"branch", "--list", "done"}), "");
}

TEST(EngineContractTest, PruneWithTheScansTokenUnwatchesTheWorktree) {
  GitWorld world;
  const QString app = world.makeRepo("work/app");
  const QString gone = world.path("work/app-gone");
  world.git(app, {"worktree", "add", "-q", "-b", "gone", gone});
  // Deleting the folder behind git's back leaves git's record of the worktree in place, which is
  // what makes it missing rather than removed.
  QDir(gone).removeRecursively();
  // The trailing slash spells the folder differently from the path the engine reports. Dropping it
  // from the watched folders below therefore needs more than comparing equal strings.
  const Configuration configuration({world.path("work"), gone + "/"}, {}, 60);
  world.save(configuration);
  const EngineClient client = world.client();

  const ScanReport report = client.scan();
  const Repository* entry = find(report, app, "main");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->missingWorktrees, QStringList({gone}));
  // The scan hands out the token that the action on this entry relies on, so the test stops here
  // without one.
  ASSERT_TRUE(entry->pruneToken.has_value());

  const EngineActionOutcome outcome = client.act("prune-worktrees", *entry, std::nullopt);
  EXPECT_EQ(outcome.prunedWorktrees, QStringList({gone}));
  EXPECT_EQ(outcome.applying(configuration).watchedFolders, QStringList({world.path("work")}));
  // Each entry of the porcelain list starts with a "worktree " line, so a count of 1 leaves just
  // the main working tree.
  EXPECT_EQ(world.git(app, {"worktree", "list", "--porcelain"}).count("worktree "), 1);
}

TEST(EngineContractTest, PruneWithAStaleTokenIsRefused) {
  GitWorld world;
  const QString app = world.makeRepo("work/app");
  world.git(app, {"worktree", "add", "-q", "-b", "gone", world.path("work/app-gone")});
  QDir(world.path("work/app-gone")).removeRecursively();
  world.save(Configuration({world.path("work")}, {}, 60));
  const EngineClient client = world.client();
  // The entry is copied out before the temporary report is destroyed at the end of this statement;
  // keeping the pointer would leave it dangling.
  Repository entry = *find(client.scan(), app, "main");
  // All but the token stays as the scan gave it, so the refusal can only come from the token.
  entry.pruneToken = QString(64, '0');
  EXPECT_THROW(client.act("prune-worktrees", entry, std::nullopt), UserFacingFailure);
}

TEST(EngineContractTest, DiscoverFeedsASelection) {
  GitWorld world;
  const QString a = world.makeRepo("projects/a");
  const QString b = world.makeRepo("projects/group/b");
  // The extra worktree lies in the searched folder as well, yet the result below lists only a and
  // b: it doesn't count as a repository of its own.
  world.git(a, {"worktree", "add", "-q", world.path("projects/a-topic"), "-b", "topic"});
  const EngineClient client = world.client();
  DiscoveryCancellation cancellation;
  RepositorySelection selection({world.path("projects")});
  client.discover(selection.folders, cancellation, [&](const DiscoveryEvent& event) {
    if (event.repository) selection.receive(*event.repository);
    if (event.issue) selection.issues.append(*event.issue);
  });
  // discover() is given the folders and a callback but not the selection, so the end of the search
  // has to be set by hand once it returns.
  selection.isSearching = false;

  QStringList found;
  for (const DiscoveredRepository& repository : selection.repositories) found << repository.repoPath;
  EXPECT_EQ(found, QStringList({a, b}));
  EXPECT_TRUE(selection.issues.isEmpty());
  ASSERT_TRUE(selection.canAdd());
  const Configuration added = selection.applying(Configuration());
  // The folder that was searched becomes the watched one, while the order lists the single
  // repositories found in it.
  EXPECT_EQ(added.watchedFolders, QStringList({world.path("projects")}));
  EXPECT_EQ(added.repositoryOrder, QStringList({a, b}));
  EXPECT_TRUE(QDir(world.path("tmp")).isEmpty());
}

TEST(EngineContractTest, CancelledSearchLeavesNoProcessAndNoTemporaryFolder) {
  GitWorld world;
  for (int i = 0; i < 40; ++i) world.makeRepo("many/r" + QString::number(i));
  const auto launcher = std::make_shared<testing::RecordingLauncher>();
  EngineClient client = world.client();
  // Set before the search starts, so that its child process goes through the recorder and its
  // process group is known afterwards.
  client.launcher = launcher;
  DiscoveryCancellation cancellation;
  const std::exception_ptr outcome =
      testing::cancelAtFirstEvent(client, {world.path("many")}, cancellation);

  // Rethrowing a null exception_ptr is undefined, so the test must stop here if the search ended
  // normally.
  ASSERT_TRUE(outcome);
  EXPECT_THROW(std::rethrow_exception(outcome), DiscoveryCancelled);
  EXPECT_TRUE(QDir(world.path("tmp")).isEmpty());
  // Neither the engine nor a git it started is left.
  ASSERT_EQ(launcher->groups.size(), 1);
  // A made-up id would let the next check pass for nothing: no process has group -1, for example,
  // so that group would look gone at once.
  EXPECT_GT(launcher->groups[0], 0);
  EXPECT_TRUE(testing::processGroupGone(launcher->groups[0]));
}

}  // namespace
}  // namespace orvane
