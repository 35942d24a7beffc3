#include <gtest/gtest.h>

#include <QDir>

#include "app/core/configuration/configuration_store.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/ui/app_model_fixture.h"

namespace orvane {
namespace {

using testing::ModelHarness;
using testing::scanEntry;
using testing::scanReport;
using testing::waitUntil;

/// A model whose scans find a branch with a commit to push and, in another
/// worktree, a pushed one that may be cleaned up (so refreshes list them).
struct QuitWorld {
  QuitWorld() {
    ConfigurationStore(harness.configPath).save(Configuration({"/w"}, {}, 60));
    harness.scanAnswers(scanReport(
        {scanEntry("/w/a", "/w/a", "main", 1), scanEntry("/w/a-wt", "/w/a", "topic", 0)}));
  }
  AppModel& model() { return *harness.model; }
  /// How many runs of `verb` the engine saw.
  int runs(const QString& verb) const {
    const QString count = "count." + verb;
    return harness.engine.folder.exists(count) ? harness.engine.folder.read(count).trimmed().toInt()
                                               : 0;
  }
  /// How many runs of any verb started; a run is counted before it is
  /// recorded among the calls.
  int started() const {
    int total = 0;
    const QDir folder(harness.engine.folder.path());
    for (const QString& count : folder.entryList({"count.*"}, QDir::Files)) {
      total += runs(count.mid(6));
    }
    return total;
  }
  /// Asks the model for everything that would start the engine.
  void tryEverything() {
    model().rescan();
    harness.timer->fire();
    model().request("push", model().repositories().value(0));
    model().addFolders(false);
  }

  ModelHarness harness;
  int quits = 0;
};

TEST(AppModelQuitTest, QuittingWhileIdleEndsAtOnceAndStartsNothingMore) {
  QuitWorld world;
  world.harness.start();
  ASSERT_TRUE(world.harness.settle());
  const int runs = world.harness.engine.runs();
  world.model().quit([&] { ++world.quits; });
  EXPECT_EQ(world.quits, 1);
  world.tryEverything();
  EXPECT_FALSE(world.model().isBusy());
  EXPECT_EQ(world.harness.engine.runs(), runs);
  EXPECT_TRUE(world.harness.presenter->folderChoices.isEmpty());
}

// A scan or a cleanup list changes nothing, so quitting stops it rather than
// wait; nothing of the refresh runs after it.
TEST(AppModelQuitTest, QuittingStopsARunningScanOrCleanupListAndStartsNothingAfter) {
  for (const QString verb : {"scan", "cleanup-list"}) {
    SCOPED_TRACE(verb.toStdString());
    QuitWorld world;
    world.harness.start();
    ASSERT_TRUE(world.harness.settle());
    // The next refresh hangs in `verb` far longer than any wait below.
    world.harness.engine.steps(verb, "sleep 600\n");
    const int before = world.runs(verb);
    world.model().rescan();
    ASSERT_TRUE(waitUntil([&] { return world.runs(verb) > before; }, "the slow engine run to start"));
    ASSERT_TRUE(waitUntil([&] { return world.harness.engine.runs() == world.started(); },
                          "the runs started to be recorded"));
    const int runs = world.harness.engine.runs();

    world.model().quit([&] { ++world.quits; });
    ASSERT_TRUE(waitUntil([&] { return world.quits == 1; }, "the quit to finish"));
    world.tryEverything();
    EXPECT_EQ(world.harness.engine.runs(), runs);
    for (qint64 pid : world.harness.engine.processes()) EXPECT_TRUE(testing::processGone(pid));
  }
}

TEST(AppModelQuitTest, QuittingLetsARunningActionFinishThenEnds) {
  QuitWorld world;
  world.harness.engine.reply("push-reply", "{}\n");
  world.harness.engine.steps("push", "sleep 1\nout push-reply\n");
  world.harness.start();
  ASSERT_TRUE(world.harness.settle());
  world.model().request("push", world.model().repositories().value(0));
  ASSERT_TRUE(world.model().isBusy());
  ASSERT_TRUE(waitUntil([&] { return world.runs("push") == 1; }, "the push to start"));
  const int scans = world.harness.scans();

  world.model().quit([&] { ++world.quits; });
  EXPECT_EQ(world.quits, 0);  // not while the push runs
  ASSERT_TRUE(waitUntil([&] { return world.quits == 1; }, "the quit to finish"));
  EXPECT_TRUE(world.model().actionErrors().isEmpty());  // the push ran to its end
  world.tryEverything();
  EXPECT_EQ(world.harness.scans(), scans);  // no rescan after the action
  EXPECT_FALSE(world.model().isBusy());
}

TEST(AppModelQuitTest, QuittingCancelsRunningFolderSearches) {
  QuitWorld world;
  world.harness.engine.steps("discover", "sleep 600\n");
  world.harness.start();
  ASSERT_TRUE(world.harness.settle());
  world.model().addFolders(false);
  world.harness.presenter->folderChoices.last()(QStringList({QDir::tempPath()}));
  ASSERT_TRUE(waitUntil([&] { return world.runs("discover") == 1; }, "the search to start"));

  world.model().quit([&] { ++world.quits; });
  EXPECT_EQ(world.quits, 1);
  ASSERT_TRUE(waitUntil([&] { return !world.model().repositorySelections()[0].isSearching; },
                        "the search to end"));
  for (qint64 pid : world.harness.engine.processes()) EXPECT_TRUE(testing::processGone(pid));
}

}  // namespace
}  // namespace orvane
