// The model over the built engine and real repositories.

#include "app/ui/model/app_model.h"

#include <gtest/gtest.h>

#include <QDir>

#include "tests/app/core/git_world.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/ui/app_model_fixture.h"

namespace orvane {
namespace {

using testing::GitWorld;
using testing::ModelHarness;

std::unique_ptr<AppModel> startOver(const GitWorld& world, const ModelHarness& harness) {
  return std::make_unique<AppModel>(AppModelServices{
      world.client(), ConfigurationStore(world.configPath), harness.agreement,
      harness.resourcesFolder, nullptr, harness.presenter,
      std::make_unique<testing::ManualTimer>()});
}

TEST(AppModelEngineTest, TheEngineReadsTheFirstStartsDefaultsAndTheModelShowsItsScan) {
  GitWorld world;
  ModelHarness harness;  // the agreement and its store only
  {
    std::unique_ptr<AppModel> model = startOver(world, harness);
    ASSERT_TRUE(testing::waitUntil([&] { return !model->isBusy(); }));
    EXPECT_EQ(model->errorMessage(), std::nullopt);
    EXPECT_FALSE(model->isStale());
    EXPECT_TRUE(model->repositories().isEmpty());
  }

  const QString remote = world.makeBare("remote.git");
  const QString clone = world.makeClone(remote, "work/project");
  world.commitFile(clone, "notes.txt", "Add notes");
  Configuration configuration = ConfigurationStore(world.configPath).load();
  configuration.watchedFolders = {world.path("work")};
  world.save(configuration);

  std::unique_ptr<AppModel> model = startOver(world, harness);
  ASSERT_TRUE(testing::waitUntil([&] { return !model->isBusy(); }));
  EXPECT_EQ(model->errorMessage(), std::nullopt);
  EXPECT_FALSE(model->isStale());
  ASSERT_EQ(model->repositories().size(), 1);
  EXPECT_EQ(model->repositories()[0].branch, "main");
  EXPECT_EQ(model->totalCommits(), 1);
  // The order now names the repository, and the file says so too.
  EXPECT_EQ(model->configuration().repositoryOrder, QStringList({clone}));
  EXPECT_EQ(ConfigurationStore(world.configPath).load(), model->configuration());
}

TEST(AppModelEngineTest, AnOverrideSpelledByHandIsReplacedAndTheEngineRefusesNoRun) {
  GitWorld world;
  ModelHarness harness;
  const QString a = world.makeRepo("ws/a");
  SafetySettings rebase;
  rebase.pullRebase = true;
  Configuration configuration({world.path("ws")}, {}, 60);
  configuration.repoSafety = {{a + "/", rebase}};
  world.save(configuration);
  std::unique_ptr<AppModel> model = startOver(world, harness);
  ASSERT_TRUE(testing::waitUntil([&] { return !model->isBusy(); }));
  ASSERT_EQ(model->repositories().size(), 1);
  ASSERT_EQ(model->repositories()[0].repoPath, a);

  SafetySettings both = rebase;
  both.pushTags = true;
  model->setSafety(both, a);
  ASSERT_TRUE(testing::waitUntil([&] { return !model->isBusy() && !model->isCheckingSettings(); }));
  EXPECT_EQ(ConfigurationStore(world.configPath).load().repoSafety,
            (QMap<QString, SafetySettings>{{a, both}}));
  EXPECT_EQ(model->errorMessage(), std::nullopt);
  EXPECT_FALSE(model->isStale());
  const SafetySettings scanned = model->repositories().value(0).safety.value_or(SafetySettings());
  EXPECT_EQ(scanned.pushTags, true);
  EXPECT_EQ(scanned.pullRebase, true);
}

TEST(AppModelEngineTest, AProductionFolderTheEngineRefusesIsNotAdded) {
  GitWorld world;
  ModelHarness harness;
  world.makeRepo("ws/a");
  const QString plain = world.path("plain");
  QDir().mkpath(plain);
  world.save(Configuration({world.path("ws")}, {}, 60));
  std::unique_ptr<AppModel> model = startOver(world, harness);
  ASSERT_TRUE(testing::waitUntil([&] { return !model->isBusy(); }));
  const Configuration before = ConfigurationStore(world.configPath).load();

  model->addFolders(true);
  harness.presenter->folderChoices.last()(QStringList({plain}));
  ASSERT_TRUE(testing::waitUntil([&] { return !model->isBusy() && !model->isCheckingSettings(); }));
  EXPECT_TRUE(model->errorMessage().value_or("").startsWith(
      "The change was not saved: orvane-engine would refuse these settings: production repo " +
      plain + ": "))
      << model->errorMessage().value_or("").toStdString();
  EXPECT_EQ(ConfigurationStore(world.configPath).load(), before);
  EXPECT_EQ(model->configuration(), before);
}

}  // namespace
}  // namespace orvane
