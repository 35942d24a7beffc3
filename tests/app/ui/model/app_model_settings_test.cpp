#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include "app/core/configuration/configuration_store.h"
#include "app/core/engine_client/error_description.h"
#include "app/ui/model/app_model.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/ui/app_model_fixture.h"

namespace orvane {
namespace {

using testing::ModelHarness;
using testing::scanEntry;
using testing::scanReport;

Configuration stored(const ModelHarness& harness) {
  return ConfigurationStore(harness.configPath).load();
}

TEST(AppModelSettingsTest, SafetyOfOneRepositoryIsStoredAndRemovedWhenAllUnset) {
  ModelHarness harness;
  AppModel& model = harness.start();
  ASSERT_TRUE(harness.settle());

  SafetySettings tags;
  tags.pushTags = true;
  model.setSafety(tags, QString("/w/a"));
  EXPECT_EQ(model.configuration().repoSafety.value("/w/a"), tags);
  EXPECT_EQ(stored(harness).repoSafety.value("/w/a"), tags);

  model.setSafety(SafetySettings(), QString("/w/a"));
  EXPECT_FALSE(model.configuration().repoSafety.contains("/w/a"));
  EXPECT_FALSE(stored(harness).repoSafety.contains("/w/a"));
  EXPECT_EQ(ConfigurationStore(harness.configPath).load(), model.configuration());
}

TEST(AppModelSettingsTest, DefaultsAreReplacedWholeEvenByAllUnset) {
  ModelHarness harness;
  AppModel& model = harness.start();
  ASSERT_TRUE(harness.settle());

  SafetySettings defaults;
  defaults.publish = PublishPolicy::Always;
  defaults.deleteRemote = true;
  model.setSafety(defaults, std::nullopt);
  EXPECT_EQ(stored(harness).safetyDefaults, defaults);

  SafetySettings rebase;
  rebase.pullRebase = true;
  model.setSafety(rebase, std::nullopt);
  EXPECT_EQ(stored(harness).safetyDefaults, rebase);

  model.setSafety(SafetySettings(), std::nullopt);
  EXPECT_EQ(stored(harness).safetyDefaults, SafetySettings());
  EXPECT_EQ(model.configuration().safetyDefaults, SafetySettings());
}

TEST(AppModelSettingsTest, MovingRepositoriesStoresTheWholeOrderOfWhatWasFound) {
  struct Case {
    QSet<int> source;
    int destination;
    QStringList order;
  };
  const QList<Case> cases{
      {{2}, 0, {"/w/c", "/w/a", "/w/b"}},
      {{0}, 3, {"/w/b", "/w/c", "/w/a"}},
      {{0, 2}, 2, {"/w/b", "/w/a", "/w/c"}},
      {{1}, 1, {"/w/a", "/w/b", "/w/c"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.order.join(' ').toStdString());
    ModelHarness harness;
    // An order entry of a repository the scans no longer find.
    harness.engine.folder.write("config.json", R"({"repository_order": ["/w/gone"]})");
    // Two worktrees of b: the representatives are a, b and c.
    harness.scanAnswers(scanReport({scanEntry("/w/a", "/w/a", "main"),
                                    scanEntry("/w/b", "/w/b", "main"),
                                    scanEntry("/w/b-feature", "/w/b", "feature"),
                                    scanEntry("/w/c", "/w/c", "main")},
                                   R"([{"path":"/w/x","error":"unreadable"}])"));
    AppModel& model = harness.start();
    ASSERT_TRUE(harness.settle());
    // The scan had errors, so reconciling kept the entry it did not find.
    ASSERT_EQ(model.configuration().repositoryOrder,
              QStringList({"/w/gone", "/w/a", "/w/b", "/w/c"}));

    model.moveRepositories(test.source, test.destination);
    EXPECT_EQ(model.configuration().repositoryOrder, test.order);
    EXPECT_EQ(stored(harness).repositoryOrder, test.order);
  }
}

TEST(AppModelSettingsTest, IntervalIsClampedStoredAndRestartsTheTimer) {
  const QList<std::pair<qint64, qint64>> cases{
      {1, 5}, {-10, 5}, {0, 5}, {4000, 3600}, {120, 120}, {5, 5}, {3600, 3600}};
  for (const auto& [given, kept] : cases) {
    SCOPED_TRACE(given);
    ModelHarness harness;
    AppModel& model = harness.start();
    ASSERT_TRUE(harness.settle());
    model.setInterval(given);
    EXPECT_EQ(model.configuration().intervalSeconds, kept);
    EXPECT_EQ(stored(harness).intervalSeconds, kept);
    EXPECT_EQ(harness.timer->starts, QList<qint64>({60, kept}));
  }
}

TEST(AppModelSettingsTest, AnUnchangedSaveStillWritesTheFileAndRefreshes) {
  ModelHarness harness;
  AppModel& model = harness.start();
  ASSERT_TRUE(harness.settle());
  ASSERT_TRUE(QFile::remove(harness.configPath));
  QSignalSpy changed(&model, &AppModel::configurationChanged);

  model.setInterval(60);
  EXPECT_TRUE(QFile::exists(harness.configPath));
  EXPECT_EQ(changed.count(), 0);
  EXPECT_TRUE(model.isRefreshing());
  ASSERT_TRUE(harness.settle());
  EXPECT_EQ(harness.scans(), 2);
}

TEST(AppModelSettingsTest, SavingDuringARefreshSavesAtOnceAndRefreshesAgain) {
  ModelHarness harness;
  AppModel& model = harness.start();
  ASSERT_TRUE(model.isRefreshing());
  model.setInterval(300);
  EXPECT_EQ(stored(harness).intervalSeconds, 300);
  ASSERT_TRUE(harness.settle());
  // The first result was dropped for the changed configuration.
  EXPECT_EQ(harness.scans(), 2);
  EXPECT_EQ(ConfigurationStore(harness.engine.folder.filePath("config-seen")).load().intervalSeconds,
            300);
}

TEST(AppModelSettingsTest, AFailedWriteChangesNothingButTheMessage) {
  ModelHarness harness;
  AppModel& model = harness.start();
  ASSERT_TRUE(harness.settle());
  // A folder in the file's place: the replace fails, also for root.
  ASSERT_TRUE(QFile::remove(harness.configPath));
  ASSERT_TRUE(QDir().mkpath(harness.configPath));
  Configuration changed = model.configuration();
  changed.intervalSeconds = 120;
  QString expected;
  try {
    ConfigurationStore(harness.configPath).save(changed);
  } catch (const std::exception& error) {
    expected = errorDescription(error);
  }
  ASSERT_FALSE(expected.isEmpty());

  const Configuration before = model.configuration();
  model.setInterval(120);
  EXPECT_EQ(model.errorMessage(), expected);
  EXPECT_EQ(model.configuration(), before);
  EXPECT_EQ(harness.timer->starts, QList<qint64>({60}));
  EXPECT_FALSE(model.isBusy());
  EXPECT_EQ(harness.scans(), 1);
}

TEST(AppModelSettingsTest, NothingIsSavedBeforeTheAgreementIsAccepted) {
  ModelHarness harness;
  harness.agreement->accepted.reset();
  AppModel& model = harness.start();
  model.setInterval(120);
  model.setSafety(SafetySettings(), std::nullopt);
  model.moveRepositories({0}, 1);
  EXPECT_FALSE(QFile::exists(harness.configPath));
  EXPECT_EQ(model.errorMessage(), std::nullopt);
  EXPECT_EQ(model.configuration(), Configuration({}, {}, 60));
}

}  // namespace
}  // namespace orvane
