// The model over the built engine and real repositories.

#include "app/ui/model/app_model.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace orvane
