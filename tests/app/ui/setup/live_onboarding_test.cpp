// The setup host over the running application: the built engine and real
// repositories, or the engine stand-in where a search must hang.

#include "app/ui/setup/live_onboarding_host.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "app/ui/app_model.h"
#include "tests/app/core/git_world.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/ui/app_model_fixture.h"

namespace orvane {
namespace {

using testing::GitWorld;
using testing::ModelHarness;
using Intent = OnboardingSelectionIntent;

/// Waits, with the tests' patience: engine runs on a busy machine take their time.
bool settle(const std::function<bool()>& done, const std::string& what = "the setup to move on") {
  return testing::waitUntil(done, what);
}

template <typename List>
QSet<QString> setOf(const List& list) {
  return QSet<QString>(list.begin(), list.end());
}

std::unique_ptr<AppModel> modelOver(const GitWorld& world, const ModelHarness& harness) {
  auto model = std::make_unique<AppModel>(AppModelServices{
      world.client(), ConfigurationStore(world.configPath), harness.agreement,
      harness.resourcesFolder, nullptr, harness.presenter, std::make_unique<testing::ManualTimer>()});
  EXPECT_TRUE(settle([&] { return model->configurationLoaded() && !model->isBusy(); }))
      << "the model never finished starting";
  return model;
}

/// Chooses `folders` in the folder panel the host opens.
void search(OnboardingCoordinator& host, ModelHarness& harness, const QStringList& folders) {
  const qsizetype before = harness.presenter->folderChoices.size();
  host.chooseFolders();
  ASSERT_EQ(harness.presenter->folderChoices.size(), before + 1);
  harness.presenter->folderChoices.last()(folders);
}

/// Every search ended and every row not watched yet was checked.
bool everythingRead(const OnboardingDraft& draft) {
  if (!draft.liveJobs().isEmpty()) return false;
  for (const OnboardingRoot& root : draft.roots()) {
    if (root.status == OnboardingSearchStatus::Searching) return false;
  }
  for (const OnboardingRow& row : draft.repositories()) {
    if (!row.alreadyWatching && row.check == OnboardingCheckStatus::Pending) return false;
  }
  return true;
}

QUuid rootOf(const OnboardingDraft& draft, const QString& path) {
  for (const OnboardingRoot& root : draft.roots()) {
    if (root.path == path) return root.id;
  }
  return {};
}

const OnboardingRow* rowOf(const OnboardingDraft& draft, const QString& id) {
  for (const OnboardingRow& row : draft.repositories()) {
    if (row.id() == id) return &row;
  }
  return nullptr;
}

QString messageOf(const OnboardingDraft& draft) {
  return draft.saveError().value_or(QString("no save error"));
}

class LiveOnboardingTest : public ::testing::Test {
 protected:
  LiveOnboardingTest() {
    for (const QString name : {"projects/a1", "projects/a2", "clients/b1", "clients/b2"}) {
      const QString remote = world.makeBare("remotes/" + name.section('/', 1) + ".git");
      paths.insert(name.section('/', 1), world.makeClone(remote, name));
    }
    world.commitFile(paths["a1"], "waiting.txt", "Waiting change");
  }

  GitWorld world;
  ModelHarness harness;  // the agreement, the resources and the folder panel
  QMap<QString, QString> paths;
};

TEST_F(LiveOnboardingTest, ASetupSavesExactlyWhatWasChosenAndASecondOneMergesWithChangesMadeMeanwhile) {
  std::unique_ptr<AppModel> model = modelOver(world, harness);
  const QString projects = world.path("projects"), clients = world.path("clients");
  const QString a1 = paths["a1"], a2 = paths["a2"], b1 = paths["b1"], b2 = paths["b2"];
  {
    std::unique_ptr<OnboardingCoordinator> host = makeLiveOnboarding(*model, *harness.presenter);
    search(*host, harness, {projects, clients});
    ASSERT_TRUE(settle([&] { return everythingRead(host->draft()); })) << "the reads never ended";
    const OnboardingDraft& draft = host->draft();
    ASSERT_EQ(draft.repositories().size(), 4);
    for (const OnboardingRoot& root : draft.roots()) {
      EXPECT_EQ(root.status, OnboardingSearchStatus::Complete) << root.path.toStdString();
    }
    ASSERT_TRUE(rowOf(draft, a1));
    EXPECT_EQ(rowOf(draft, a1)->check, OnboardingCheckStatus::Complete)
        << rowOf(draft, a1)->error.value_or("").toStdString();
    EXPECT_EQ(rowOf(draft, a1)->inspection->waitingCount(), 1);

    host->send(Intent::selectRepository(a2, false));
    host->send(Intent::selectRepository(b2, false));
    host->send(Intent::watchParent(rootOf(draft, clients), false));
    host->send(OnboardingSafetyIntent::customize(b1, {.pushTags = true}));
    host->send(OnboardingSafetyIntent::production(a1, true));
    host->send(OnboardingSafetyIntent::guardedBranches(a1, {"main", "release/*"}));
    host->finish();
    ASSERT_TRUE(settle([&] { return draft.phase() != OnboardingPhase::Saving; }));
    ASSERT_EQ(draft.phase(), OnboardingPhase::Saved) << messageOf(draft).toStdString();
  }

  // The file holds the choices, and only keys the engine knows.
  QFile file(world.configPath);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
  EXPECT_EQ(setOf(json.keys()),
            (QSet<QString>{"watched_folders", "excluded_repos", "production_repos",
                           "interval_seconds", "safety_defaults", "repo_safety",
                           "repository_order"}));
  const Configuration saved = ConfigurationStore(world.configPath).load();
  EXPECT_EQ(setOf(saved.watchedFolders), (QSet<QString>{a1, b1, projects}));
  EXPECT_EQ(setOf(saved.excludedRepos), (QSet<QString>{a2, b2}));
  EXPECT_EQ(saved.productionRepos, QStringList{a1});
  SafetySettings tags;
  tags.pushTags = true;
  EXPECT_EQ(saved.repoSafety, (QMap<QString, SafetySettings>{{b1, tags}}));
  EXPECT_EQ(setOf(saved.repositoryOrder), (QSet<QString>{a1, b1}));
  EXPECT_EQ(saved.intervalSeconds, 60);

  // The engine reads it, and a model started over it shows the chosen two.
  const ScanReport scan = world.client().scan();
  EXPECT_TRUE(scan.errors.isEmpty());
  QSet<QString> scanned;
  for (const Repository& row : scan.repositories) scanned.insert(row.repoPath);
  EXPECT_EQ(scanned, (QSet<QString>{a1, b1}));
  {
    std::unique_ptr<AppModel> fresh = modelOver(world, harness);
    EXPECT_EQ(fresh->errorMessage(), std::nullopt);
    QSet<QString> shown;
    for (const Repository& row : fresh->repositories()) {
      shown.insert(row.repoPath);
      EXPECT_EQ(row.production, row.repoPath == a1) << row.repoPath.toStdString();
    }
    EXPECT_EQ(shown, (QSet<QString>{a1, b1}));
  }
  ASSERT_TRUE(settle([&] { return !model->isBusy(); }));

  // A second setup of the clients' folder adds b2, while the settings
  // change elsewhere: a new interval, and another publishing choice for b2.
  std::unique_ptr<OnboardingCoordinator> host = makeLiveOnboarding(*model, *harness.presenter);
  const OnboardingDraft& draft = host->draft();
  search(*host, harness, {clients});
  ASSERT_TRUE(settle([&] { return everythingRead(draft); })) << "the reads never ended";
  ASSERT_TRUE(rowOf(draft, b1) && rowOf(draft, b2));
  EXPECT_TRUE(rowOf(draft, b1)->alreadyWatching);
  EXPECT_FALSE(draft.selectedIDs().contains(b2));  // left out last time
  host->send(Intent::selectRepository(b2, true));
  host->send(OnboardingSafetyIntent::production(b2, true));
  host->send(OnboardingSafetyIntent::customize(b2, {.publish = PublishPolicy::Off}));

  model->setInterval(120);
  SafetySettings always;
  always.publish = PublishPolicy::Always;
  model->setSafety(always, b2);
  ASSERT_TRUE(settle([&] { return !model->isBusy(); }));
  host->finish();
  ASSERT_TRUE(settle([&] { return draft.phase() != OnboardingPhase::Saving; }));
  ASSERT_EQ(draft.phase(), OnboardingPhase::Editing);
  EXPECT_TRUE(messageOf(draft).contains("the new branches setting of b2"))
      << messageOf(draft).toStdString();
  EXPECT_TRUE(ConfigurationStore(world.configPath).load().excludedRepos.contains(b2));

  // Agreeing with the other side's choice resolves it; its edits stay.
  host->send(OnboardingSafetyIntent::customize(b2, {.publish = PublishPolicy::Always}));
  host->finish();
  ASSERT_TRUE(settle([&] { return draft.phase() != OnboardingPhase::Saving; }));
  ASSERT_EQ(draft.phase(), OnboardingPhase::Saved) << messageOf(draft).toStdString();
  const Configuration merged = ConfigurationStore(world.configPath).load();
  EXPECT_EQ(merged.intervalSeconds, 120);
  EXPECT_EQ(merged.repoSafety.value(b2), always);
  EXPECT_EQ(merged.repoSafety.value(b1), tags);
  EXPECT_EQ(setOf(merged.productionRepos), (QSet<QString>{a1, b2}));
  EXPECT_FALSE(merged.excludedRepos.contains(b2));
  EXPECT_TRUE(merged.watchedFolders.contains(b2));
  ASSERT_TRUE(settle([&] { return !model->isBusy(); }));
  EXPECT_EQ(model->configuration(), ConfigurationStore(world.configPath).load());
  EXPECT_TRUE(world.client().scan().errors.isEmpty());
}

TEST(LiveOnboardingStopTest, StoppingOrClosingWhileASearchRunsLeavesNoEngineAndNoFolder) {
  for (const bool closing : {false, true}) {
    SCOPED_TRACE(closing ? "closing" : "stopping");
    ModelHarness harness;
    harness.engine.reply("found", R"({"repository":{"path":"/w/a","repo_path":"/w/a","name":"a"}})" "\n");
    harness.engine.steps("discover", "out found\nhang\nwait\n");
    AppModel& model = harness.start();
    ASSERT_TRUE(harness.settle());
    std::unique_ptr<OnboardingCoordinator> host = makeLiveOnboarding(model, *harness.presenter);
    search(*host, harness, {"/w"});
    ASSERT_TRUE(settle([&] { return rowOf(host->draft(), "/w/a"); })) << "the find never came";

    if (closing) {
      host->close();
      host.reset();
    } else {
      host->send(Intent::stopSearch(host->draft().roots()[0].id));
      EXPECT_EQ(host->draft().roots()[0].status, OnboardingSearchStatus::Partial);
    }
    EXPECT_TRUE(settle([&] {
      for (qint64 pid : harness.engine.processes()) {
        if (!testing::processGone(pid)) return false;
      }
      return true;
    })) << "an engine process stayed";
    EXPECT_TRUE(settle([&] { return QDir(harness.engine.temporaryFolder).isEmpty(); }))
        << "a temporary configuration stayed";
  }
}

}  // namespace
}  // namespace orvane
