// The name the engine reports for the repository a path belongs to, over
// real repositories of every layout the engine reports and the built engine.

#include "app/core/discovery/repository_names.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>

#include "app/core/configuration/repository_identity.h"
#include "app/core/discovery/repository_name_search.h"
#include "tests/app/core/git_world.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/core/repository_layouts.h"

namespace orvane {
namespace {

// Writes one configuration entry per layout, lets the engine report on it, then asks for each name
// in two independent ways and expects the same answer. If either way drifted from the engine's
// naming, an entry would apply to a repository that the app shows under another name.
TEST(RepositoryNamesTest, EveryLayoutIsNamedAsTheEngineReportsIt) {
  testing::GitWorld world;
  const QList<testing::Layout> cases = testing::layouts(world);

  // The engine applies an entry of each to its repository and reports it under its name.
  Configuration configuration({world.path("ws")}, {}, 60);
  // This flag is the mark looked for in the report: finding it on a row shows that the override
  // reached that repository.
  SafetySettings tags;
  tags.pushTags = true;
  // Repositories that already have an entry. Layouts may share a repoPath, so each one adds a
  // production entry but just the first adds an override.
  QSet<QString> named;
  for (const testing::Layout& layout : cases) {
    configuration.productionRepos.append(layout.entry);
    // One override per repository: the engine refuses two.
    if (!named.contains(layout.repoPath)) configuration.repoSafety.insert(layout.entry, tags);
    named.insert(layout.repoPath);
  }
  world.save(configuration);
  const ScanReport report = world.client().scan();
  ASSERT_TRUE(report.errors.isEmpty()) << report.errors[0].error.toStdString();
  QStringList reported;
  for (const Repository& row : report.repositories) {
    // Several rows may carry one repoPath, so it is kept once.
    if (!reported.contains(row.repoPath)) reported.append(row.repoPath);
    if (!named.contains(row.repoPath)) continue;  // the superproject
    EXPECT_TRUE(row.production) << row.path.toStdString();
    EXPECT_EQ(row.safety.value_or(SafetySettings()).pushTags, true) << row.path.toStdString();
  }

  // Knows the reported paths but has no engine to ask, while the next one starts with no paths and
  // has the engine.
  RepositoryNames fromReports(reported);
  RepositoryNames fromEngine({}, askingEngine(world.client()));
  for (const testing::Layout& layout : cases) {
    SCOPED_TRACE(layout.what);
    EXPECT_TRUE(reported.contains(layout.repoPath));
    EXPECT_TRUE(sameRepository(layout.entry, layout.repoPath));
    EXPECT_EQ(fromReports.of(layout.entry), layout.repoPath);
    EXPECT_EQ(fromEngine.of(layout.entry), layout.repoPath);
    // Without reports or an engine, files settle just some layouts; the others must give nullopt,
    // not a wrong name.
    EXPECT_EQ(repositoryPathOf(layout.entry),
              layout.settledByFiles ? std::optional(layout.repoPath) : std::nullopt);
  }
}

TEST(RepositoryNamesTest, EntriesWrittenUnderASeparateGitFolderNameTheRepositoryAtItsWorkFolder) {
  testing::GitWorld world;
  // Git puts the repository's data in store/sep.git and leaves a .git file in work/sep that points
  // to it.
  const QString store = world.path("store/sep.git"), sep = world.path("work/sep");
  QDir().mkpath(world.path("store"));
  QDir().mkpath(world.path("work"));
  world.git(world.path("work"), {"init", "-q", "--separate-git-dir", store, "sep"});
  world.commitFile(sep, "README", "Initial commit");
  // Written when the engine still reported the repository under its git folder.
  Configuration configuration({world.path("work")}, {}, 60);
  configuration.productionRepos = {store};
  SafetySettings tags;
  tags.pushTags = true;
  configuration.repoSafety.insert(store, tags);
  world.save(configuration);
  const ScanReport report = world.client().scan();
  ASSERT_TRUE(report.errors.isEmpty()) << report.errors[0].error.toStdString();
  // Stops here on any other count, since the next line takes the first row.
  ASSERT_EQ(report.repositories.size(), 1);
  const Repository& row = report.repositories[0];
  EXPECT_EQ(row.repoPath, sep);
  EXPECT_TRUE(row.production);
  EXPECT_EQ(row.safety.value_or(SafetySettings()).pushTags, true);
  // The one known name is the work folder, yet the git folder's path must lead to it.
  EXPECT_EQ(RepositoryNames({row.repoPath}).of(store), sep);
  EXPECT_TRUE(sameRepository(store, sep));
}

TEST(RepositoryNamesTest, ThePathsOfNoRepositoryAndAnEngineThatFailsNameNothing) {
  testing::GitWorld world;
  const QString plain = world.path("plain");
  QDir().mkpath(plain);
  const QString sep = world.path("work/sep");
  QDir().mkpath(world.path("work"));
  QDir().mkpath(world.path("store"));
  world.git(world.path("work"), {"init", "-q", "--separate-git-dir", world.path("store/sep.git"),
                                 "sep"});
  int asked = 0;
  // Stands in for an engine that fails, and counts the questions. The folder "plain" is passed as
  // a known name although it holds no repository, so being listed must not be enough to be named.
  RepositoryNames names({plain}, [&](const QString&) {
    ++asked;
    return std::nullopt;
  });
  EXPECT_EQ(names.of(plain), std::nullopt);
  EXPECT_EQ(names.of(world.path("missing")), std::nullopt);
  EXPECT_EQ(names.of(sep), std::nullopt);
  EXPECT_EQ(names.of(sep + "/"), std::nullopt);
  // The failed answer for sep is remembered, so the spelling with a slash asks nothing more.
  EXPECT_EQ(asked, 1);  // once for the repository, not per spelling
}

}  // namespace
}  // namespace orvane
