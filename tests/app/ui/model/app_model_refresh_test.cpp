/*
 * Checks when an AppModel refreshes and what each refresh may change. A refresh runs the engine's
 * scan, then asks for cleanup lists where a branch may qualify, and applies the rows, errors and
 * repository order to the model. Tests script the engine's answers by run number, start the model,
 * which begins the first refresh itself, and settle until nothing is running. Requests that arrive
 * during a refresh are held or merged, so much of the checking is about order: results first, then
 * held actions, then a follow-up scan.
 */
#include "app/ui/model/app_model.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>

#include "app/core/scan/branch_key.h"
#include "app/core/configuration/configuration_store.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/core/patience.h"
#include "tests/app/ui/app_model_fixture.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using testing::holdsFor;
using testing::ModelHarness;
using testing::scanEntry;
using testing::scanReport;
using testing::waitUntil;

// Keeps the order of the rows, so comparing the result checks their order as well as which ones
// are there.
QStringList paths(const QList<Repository>& repositories) {
  QStringList result;
  for (const Repository& repository : repositories) result.append(repository.path);
  return result;
}

// Covers both limits themselves, values beyond each, and one in between: -10 becomes 5, 120 stays,
// 100000 becomes 3600.
TEST(RefreshIntervalTest, ClampsIntoFiveToThreeThousandSixHundredSeconds) {
  const QList<std::pair<qint64, qint64>> cases{
      {1, 5}, {0, 5}, {-10, 5}, {5, 5}, {120, 120}, {3600, 3600}, {100000, 3600}};
  for (const auto& [seconds, expected] : cases) {
    EXPECT_EQ(clampedInterval(seconds), expected) << seconds;
  }
}

// The stored value is out of range on purpose: the clamp has to happen when the loop starts, as
// the file may hold anything.
TEST(AppModelRefreshTest, TheLoopRunsAtTheClampedIntervalAndEachTickRescans) {
  for (const auto& [stored, expected] : QList<std::pair<qint64, qint64>>{{1, 5}, {100000, 3600}}) {
    ModelHarness harness;
    ConfigurationStore(harness.configPath).save(Configuration({}, {}, stored));
    AppModel& model = harness.start();
    ASSERT_TRUE(harness.settle());
    // One entry in the list also shows that the first refresh didn't start the timer a second
    // time.
    EXPECT_EQ(harness.timer->starts, QList<qint64>({expected}));
    EXPECT_EQ(harness.scans(), 1);  // the first refresh ran at start-up, not at a tick
    harness.timer->fire();
    EXPECT_TRUE(model.isRefreshing());
    ASSERT_TRUE(harness.settle());
    EXPECT_EQ(harness.scans(), 2);
  }
}

// Runs the real timer, not the harness's fake. Both schedules use the same interval, so if the
// first had survived it would tick no later than about when the second does.
TEST(QtRefreshTimerTest, StartingAgainReplacesTheEarlierSchedule) {
  QtRefreshTimer timer;
  int first = 0;
  int second = 0;
  timer.start(1, [&] { ++first; });
  timer.start(1, [&] { ++second; });
  ASSERT_TRUE(waitUntil([&] { return second > 0; }, "the second schedule's tick"));
  // The first schedule was due before the second: it has had its moment.
  EXPECT_TRUE(holdsFor([&] { return first == 0; }, "the replaced schedule not to tick", 200ms));
}

TEST(AppModelRefreshTest, RescansWhileBusyCollapseIntoOneFollowUp) {
  ModelHarness harness;
  AppModel& model = harness.start();
  // start() returns with the first refresh already under way, so the three calls below all land
  // during it. They leave a single follow-up: 2 scans in total, not 4.
  ASSERT_TRUE(model.isBusy());
  model.rescan();
  model.rescan();
  model.rescan();
  ASSERT_TRUE(harness.settle());  // the follow-up starts as the first ends
  EXPECT_EQ(harness.scans(), 2);
  // Nothing more starts later on.
  EXPECT_TRUE(holdsFor([&] { return !model.isBusy() && harness.scans() == 2; }, "no third scan", 300ms));
}

TEST(AppModelRefreshTest, ResultsFailuresAndScanErrorsOverTime) {
  ModelHarness harness;
  const QByteArray a = scanEntry("/w/a", "/w/a", "main", 2);
  const QByteArray b = scanEntry("/w/b", "/w/b", "main", 1);
  // The four numbered answers are the story of this test: a good scan, a failed one, a report with
  // errors in it, and a good scan that clears everything.
  harness.answer("scan", 1, scanReport({a}));
  harness.answer("scan", 2, R"({"error":"open config: no such file"})" "\n", 1);
  harness.answer("scan", 3,
                 scanReport({b}, R"([{"path":"/w/gone","error":"missing"}])",
                            R"([{"path":"/w/locked","error":"permission denied"}])"));
  harness.answer("scan", 4, scanReport({a, b}));
  AppModel& model = harness.start();
  ASSERT_TRUE(harness.settle());
  EXPECT_EQ(paths(model.repositories()), QStringList({"/w/a"}));
  EXPECT_FALSE(model.isStale());
  const std::optional<QDateTime> firstScan = model.lastScan();
  ASSERT_TRUE(firstScan.has_value());

  // A failed refresh keeps what was shown and marks it stale.
  QSignalSpy repositories(&model, &AppModel::repositoriesChanged);
  // A later scan would have a later time.
  ASSERT_TRUE(testing::pollUntil([&] { return QDateTime::currentDateTime() > *firstScan; }));
  model.rescan();
  ASSERT_TRUE(harness.settle());
  EXPECT_EQ(model.errorMessage(), "open config: no such file");
  EXPECT_TRUE(model.isStale());
  EXPECT_EQ(paths(model.repositories()), QStringList({"/w/a"}));
  // Rows that stay the same must not be announced again, or views would rebuild for nothing.
  EXPECT_EQ(repositories.count(), 0);
  EXPECT_EQ(model.lastScan(), firstScan);

  // A report with errors is applied, yet stays stale.
  model.rescan();
  ASSERT_TRUE(harness.settle());
  EXPECT_EQ(paths(model.repositories()), QStringList({"/w/b"}));
  EXPECT_TRUE(model.isStale());
  EXPECT_EQ(model.errorMessage(), std::nullopt);
  // scanIssues joins both lists of the report, errors first, while scanErrors leaves out the
  // folder that couldn't be read. A report with issues still moves lastScan forward, unlike a
  // failed scan.
  EXPECT_EQ(model.scanIssues(), QList<ScanIssue>({{"/w/gone", "missing"},
                                                  {"/w/locked", "permission denied"}}));
  EXPECT_EQ(model.scanErrors(), QList<ScanIssue>({{"/w/gone", "missing"}}));
  EXPECT_GT(*model.lastScan(), *firstScan);

  model.rescan();
  ASSERT_TRUE(harness.settle());
  EXPECT_FALSE(model.isStale());
  EXPECT_TRUE(model.scanIssues().isEmpty());
  EXPECT_TRUE(model.scanErrors().isEmpty());
  // 2 commits from /w/a and 1 from /w/b.
  EXPECT_EQ(model.totalCommits(), 3);
}

TEST(AppModelRefreshTest, ActionErrorsOfARefreshReplaceOnlyTheirOwnBranches) {
  ModelHarness harness;
  // Linked worktrees in sync with their upstream: each repository is asked for its cleanup list.
  const QByteArray a = scanEntry("/w/a-wt", "/w/a", "main");
  const QByteArray b = scanEntry("/w/b-wt", "/w/b", "main");
  const QByteArray c = scanEntry("/w/c-wt", "/w/c", "main");
  harness.answer("scan", 1, scanReport({a, b}));
  harness.answer("cleanup-list", 1, R"({"error":"x"})" "\n", 1);
  harness.answer("cleanup-list", 2, R"({"error":"y"})" "\n", 1);
  harness.answer("scan", 2, scanReport({a, b, c}));
  // Cleanup lists are numbered across refreshes: runs 1 and 2 belong to a and b in the first, runs
  // 3, 4 and 5 to a, b and c in the second. Run 3 has no error scripted.
  harness.answer("cleanup-list", 4, R"({"error":"z"})" "\n", 1);
  harness.answer("cleanup-list", 5, R"({"error":"w"})" "\n", 1);
  AppModel& model = harness.start();
  ASSERT_TRUE(harness.settle());
  EXPECT_EQ(model.actionErrors(),
            ActionErrors({{branchKey("/w/a-wt", "main"), "x"}, {branchKey("/w/b-wt", "main"), "y"}}));
  model.rescan();
  ASSERT_TRUE(harness.settle());
  // The error of b changes from y to z and c gains w, but a keeps x: a run that brings no new
  // error for a branch leaves its earlier one standing.
  EXPECT_EQ(model.actionErrors(), ActionErrors({{branchKey("/w/a-wt", "main"), "x"},
                                                {branchKey("/w/b-wt", "main"), "z"},
                                                {branchKey("/w/c-wt", "main"), "w"}}));
}

TEST(AppModelRefreshTest, TheOrderIsReconciledAndSavedKeepingUnseenEntriesWhileIncomplete) {
  ModelHarness harness;
  Configuration stored({"/w"}, {}, 60);
  // /w/gone is in no report. An entry like that may be dropped only after a scan without errors,
  // since an incomplete scan can't tell a removed repository from one it failed to read.
  stored.repositoryOrder = {"/w/gone", "/w/a"};
  ConfigurationStore(harness.configPath).save(stored);
  const QByteArray a = scanEntry("/w/a", "/w/a", "main");
  const QByteArray b = scanEntry("/w/b", "/w/b", "main");
  // Lists b before a, so the result shows that the saved order wins over the report's. The new
  // /w/b goes to the end.
  harness.answer("scan", 1, scanReport({b, a}, R"([{"path":"/w/x","error":"broken"}])"));
  harness.answer("scan", 2, scanReport({b, a}));
  AppModel& model = harness.start();
  ASSERT_TRUE(harness.settle());
  EXPECT_EQ(model.configuration().repositoryOrder, QStringList({"/w/gone", "/w/a", "/w/b"}));
  EXPECT_EQ(ConfigurationStore(harness.configPath).load(), model.configuration());

  model.rescan();
  ASSERT_TRUE(harness.settle());
  EXPECT_EQ(model.configuration().repositoryOrder, QStringList({"/w/a", "/w/b"}));
  EXPECT_EQ(ConfigurationStore(harness.configPath).load(), model.configuration());
  EXPECT_EQ(paths(model.orderedRepositories()), QStringList({"/w/a", "/w/b"}));
}

// Applying a refresh has two parts: rows and action errors come first, and the reconciled order is
// saved after them. When that save fails, the issues, the time of the last scan and the
// configuration keep their old values, and the model counts as stale.
TEST(AppModelRefreshTest, AFailedSaveOfTheOrderAppliesTheRowsButNotTheIssues) {
  ModelHarness harness;
  harness.answer("scan", 1, scanReport({scanEntry("/w/a", "/w/a", "main")},
                                       R"([{"path":"/w/x","error":"broken"}])"));
  // The first scan has no linked worktree, so no cleanup list is asked for then. Run 1 happens in
  // the second refresh, for /w/b-wt.
  harness.answer("cleanup-list", 1, R"({"error":"x"})" "\n", 1);
  harness.answer("scan", 2, scanReport({scanEntry("/w/b-wt", "/w/b", "main")}));
  AppModel& model = harness.start();
  ASSERT_TRUE(harness.settle());
  const Configuration before = model.configuration();
  // Not empty, because the first scan reported an error. The second scan is clean, so finding this
  // list unchanged later shows that its empty one was not applied.
  const QList<ScanIssue> issues = model.scanIssues();
  const std::optional<QDateTime> lastScan = model.lastScan();

  // A folder in the file's place: the next reconciled order cannot be written.
  ASSERT_TRUE(QFile::remove(harness.configPath));
  ASSERT_TRUE(QDir().mkpath(harness.configPath + "/kept"));
  model.rescan();
  ASSERT_TRUE(harness.settle());
  EXPECT_EQ(model.errorMessage(), "Nothing is saved while " + harness.configPath +
                                      " cannot be read: Could not read " + harness.configPath +
                                      ": Is a directory");
  EXPECT_TRUE(model.isStale());
  EXPECT_EQ(paths(model.repositories()), QStringList({"/w/b-wt"}));
  EXPECT_EQ(model.actionErrors().value(branchKey("/w/b-wt", "main")), "x");
  EXPECT_EQ(model.configuration(), before);
  EXPECT_EQ(model.scanIssues(), issues);
  EXPECT_EQ(model.lastScan(), lastScan);
}

// Held actions must see the finished state: both flags down and the new rows in place, here the 4
// commits. Running them any earlier would let them act on rows about to be replaced.
TEST(AppModelRefreshTest, AnActionHeldDuringARefreshRunsOnceItsResultIsApplied) {
  ModelHarness harness;
  harness.scanAnswers(scanReport({scanEntry("/w/a", "/w/a", "main", 4)}));
  AppModel& model = harness.start();
  QStringList seen;
  model.refreshActions().submit([&] {
    seen.append(QStringLiteral("busy %1 refreshing %2 commits %3")
                    .arg(model.isBusy())
                    .arg(model.isRefreshing())
                    .arg(model.totalCommits()));
  });
  EXPECT_TRUE(seen.isEmpty());
  ASSERT_TRUE(harness.settle());
  EXPECT_EQ(seen, QStringList({"busy 0 refreshing 0 commits 4"}));
}

TEST(AppModelRefreshTest, ASettingsChangeDuringARefreshDropsItsResultAndRefreshesAgain) {
  ModelHarness harness;
  harness.answer("scan", 1, scanReport({scanEntry("/w/old", "/w/old", "main", 1)}));
  harness.engine.reply("new", scanReport({scanEntry("/w/new", "/w/new", "main", 2)}));
  // Only the second scan is given these steps: it keeps a copy of the configuration as it found
  // it, then prints the report named new.
  harness.engine.steps("scan", 2, "keep-config\nout new\n");
  AppModel& model = harness.start();
  QStringList seen;
  // Submitted during the first refresh, yet it must wait for the second: the dropped result may
  // not release held actions. It runs once and sees /w/new.
  model.refreshActions().submit([&] { seen.append(paths(model.repositories()).join(",")); });
  // The spies are attached after start(), so they miss the change to true. A count of 1 means the
  // flags didn't drop and rise again between the two refreshes.
  QSignalSpy refreshing(&model, &AppModel::isRefreshingChanged);
  QSignalSpy busy(&model, &AppModel::isBusyChanged);
  QSignalSpy repositories(&model, &AppModel::repositoriesChanged);

  model.setInterval(120);  // saved while the first refresh runs
  ASSERT_TRUE(harness.settle());
  EXPECT_EQ(harness.scans(), 2);
  // The second scan read the changed file; nothing of the first was shown.
  EXPECT_EQ(ConfigurationStore(harness.engine.folder.filePath("config-seen")).load().intervalSeconds,
            120);
  EXPECT_EQ(paths(model.repositories()), QStringList({"/w/new"}));
  EXPECT_EQ(repositories.count(), 1);
  EXPECT_EQ(refreshing.count(), 1);  // true throughout, false once at the end
  EXPECT_EQ(busy.count(), 1);
  EXPECT_EQ(seen, QStringList({"/w/new"}));
  // Nothing more starts later on.
  EXPECT_TRUE(holdsFor([&] { return harness.scans() == 2; }, "no third scan", 300ms));
}

TEST(AppModelRefreshTest, AFollowUpAskedForDuringARefreshWaitsForTheActionItReleased) {
  ModelHarness harness;
  harness.scanAnswers(scanReport({scanEntry("/w/a", "/w/a", "main", 1)}));
  harness.engine.reply("pushed", "{}\n");
  harness.engine.steps("push", "out pushed\n");
  AppModel& model = harness.start();
  QStringList states;
  // Records one state for each change of the busy flag. Connected after start(), so the first
  // entry is the end of the first refresh and not its beginning.
  QObject::connect(&model, &AppModel::isBusyChanged, [&] {
    states.append(!model.isBusy()        ? "idle"
                  : model.isRefreshing() ? "refreshing"
                  : model.actionsBlocked() ? "acting, blocked"
                                           : "acting");
  });
  // Built by hand, since the first scan has not delivered any rows yet.
  Repository row;
  row.path = row.repoPath = "/w/a";
  row.branch = "main";
  model.request("push", row);  // waits for the refresh
  model.rescan();              // a follow-up
  ASSERT_TRUE(harness.settle());
  // The first refresh ends, the held push runs and ends, and then the follow-up scan runs. Had the
  // rescan gone first, the rows would have been read before the push changed them.
  EXPECT_EQ(states, QStringList({"idle", "acting, blocked", "idle", "refreshing", "idle"}));
  QStringList verbs;
  // Runs are numbered from 1, and a run's first argument is its verb.
  for (int run = 1; run <= harness.engine.runs(); ++run) {
    verbs.append(harness.engine.arguments(run).value(0));
  }
  // A branch ahead of its upstream cannot be cleaned up: no cleanup list is asked.
  EXPECT_EQ(verbs, QStringList({"scan", "push", "scan"}));
}

TEST(AppModelRefreshTest, BusyAndRefreshingFlagsAndWhatTheyBlock) {
  ModelHarness harness;
  harness.scanAnswers(scanReport(
      {scanEntry("/w/a", "/w/a", "main", 2), scanEntry("/w/a-topic", "/w/a", "topic", 3)}));
  AppModel& model = harness.start();
  // Before the first clean scan the data are stale: actions are blocked.
  EXPECT_TRUE(model.actionsBlocked());
  bool refreshingWithoutBusy = false;
  // Checked on both signals and gathered with |=, so that even a brief moment of refreshing
  // without being busy is remembered until the end of the test.
  auto check = [&] { refreshingWithoutBusy |= model.isRefreshing() && !model.isBusy(); };
  QObject::connect(&model, &AppModel::isBusyChanged, check);
  QObject::connect(&model, &AppModel::isRefreshingChanged, check);
  ASSERT_TRUE(harness.settle());
  EXPECT_FALSE(model.actionsBlocked());
  EXPECT_EQ(model.totalCommits(), 5);
  // The two rows are worktrees of one repository, so one row stands for both, while their 2 and 3
  // commits are still added up to 5.
  EXPECT_EQ(paths(model.repositoryRepresentatives()), QStringList({"/w/a"}));

  model.rescan();  // a refresh alone does not block: requests wait for it
  EXPECT_TRUE(model.isRefreshing());
  EXPECT_FALSE(model.actionsBlocked());
  ASSERT_TRUE(harness.settle());
  EXPECT_FALSE(refreshingWithoutBusy);
}

TEST(AppModelRefreshTest, AResultArrivingAfterTheModelIsGoneIsDropped) {
  ModelHarness harness;
  // The delay keeps the engine running when the model is destroyed right after start(), so its
  // result arrives too late.
  harness.engine.steps("scan", "sleep 0.3\nout scan\n");
  harness.start();
  harness.model.reset();
  // The engine finishes and its result finds no model; nothing may touch it.
  testing::waitForBackgroundWork("the engine run");
  // Still readable because the harness, not the model, owns the engine's records. One scan shows
  // that the late result set off no further run.
  EXPECT_EQ(harness.scans(), 1);
}

}  // namespace
}  // namespace orvane
