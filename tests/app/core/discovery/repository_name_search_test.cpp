// Asking the built engine for the names of repositories that neither a scan
// nor git's files name, over real repositories of every layout.

#include "app/core/discovery/repository_name_search.h"

#include <gtest/gtest.h>

#include <QDir>

#include "tests/app/core/git_world.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/core/repository_layouts.h"

namespace orvane {
namespace {

TEST(RepositoryNameSearchTest, TheEngineNamesOnlyEntriesThatNeitherTheScanNorTheFilesName) {
  testing::GitWorld world;
  const QList<testing::Layout> layouts = testing::layouts(world);
  // Excluded, the separate git folder and the linked .git are in no scan.
  Configuration configuration({world.path("ws")}, {}, 60);
  configuration.excludedRepos = {layouts[2].entry, layouts[6].entry + "/", layouts[0].entry};
  configuration.productionRepos = {layouts[4].entry};
  configuration.repoSafety.insert(layouts[3].entry, SafetySettings());
  world.save(configuration);
  QStringList scanned;
  for (const Repository& row : world.client().scan().repositories) scanned.append(row.repoPath);
  configuration.productionRepos.append(world.path("nowhere"));  // in no repository
  ASSERT_FALSE(scanned.contains(layouts[2].repoPath));
  ASSERT_TRUE(scanned.contains(layouts[4].repoPath));

  QStringList asked;
  const RepositoryNames::Question engine = askingEngine(world.client());
  const QStringList named =
      engineNamesOfEntries(configuration, scanned, [&](const QString& folder) {
        asked.append(folder);
        return engine(folder);
      });
  EXPECT_EQ(named, QStringList({layouts[2].repoPath, layouts[6].repoPath}));
  EXPECT_EQ(asked.size(), 2) << asked.join(", ").toStdString();
}

TEST(RepositoryNameSearchTest, AnEngineThatFailsNamesNothing) {
  testing::GitWorld world;
  const QString sep = world.path("work/sep");
  QDir().mkpath(world.path("work"));
  QDir().mkpath(world.path("store"));
  world.git(world.path("work"), {"init", "-q", "--separate-git-dir", world.path("store/sep.git"),
                                 "sep"});
  EngineClient missing = world.client();
  missing.helperURL = world.path("no-engine");
  EXPECT_EQ(askingEngine(missing)(sep), std::nullopt);
}

}  // namespace
}  // namespace orvane
