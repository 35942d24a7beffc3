// The name the engine reports for the repository a path belongs to, over
// real repositories of every layout the engine reports and the built engine.

#include "app/core/configuration/repository_names.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>

#include "app/core/configuration/repository_identity.h"
#include "tests/app/core/git_world.h"
#include "tests/app/core/qt_printers.h"

namespace orvane {
namespace {

/// A path a user writes into config.json, and the repo_path the engine
/// reports for its repository.
struct Layout {
  const char* what;
  QString entry;
  QString repoPath;
  bool settledByFiles;  // an ordinary ".git" folder, which git's files settle
};

/// One repository of each layout under `ws` in `world`.
QList<Layout> layouts(const testing::GitWorld& world) {
  const auto path = [&](const QString& relative) { return world.path("ws/" + relative); };

  const QString plain = world.makeRepo("ws/plain");
  QDir().mkpath(plain + "/src");
  world.git(plain, {"worktree", "add", "-q", path("plain-side"), "-b", "side"});

  QDir().mkpath(path("work"));
  QDir().mkpath(path("store"));
  world.git(path("work"), {"init", "-q", "--separate-git-dir", path("store/sep.git"), "sep"});
  world.commitFile(path("work/sep"), "README", "Initial commit");

  const QString library = world.makeRepo("lib");
  QDir().mkpath(library + "/src");
  world.commitFile(library, "src/code", "Add code");
  const QString super = world.makeRepo("ws/super");
  world.git(super, {"submodule", "add", "-q", library, "sub"});
  world.git(super, {"commit", "-q", "-m", "Add the submodule"});

  const QString bare = world.makeBare("ws/bare.git");
  world.makeClone(bare, "seed");
  world.git(bare, {"worktree", "add", "-q", path("wb"), "main"});
  world.git(bare, {"worktree", "add", "-q", "-b", "x", path("wa"), "main"});

  world.makeRepo("ws/work/a");
  QDir().rename(path("work/a/.git"), path("store/a.git"));
  QFile::link("../../store/a.git", path("work/a/.git"));

  return {
      {"an ordinary repository's subfolder", plain + "/src/", plain, true},
      {"a linked worktree", path("plain-side"), plain, true},
      {"a .git file pointing at a separate git folder", path("work/sep"), path("store/sep.git"),
       false},
      {"a submodule's subfolder", path("super/sub/src"), path("super/sub"), false},
      {"a bare repository's second worktree", path("wb"), path("wa"), false},
      {"a bare repository itself", bare, path("wa"), false},
      {"a .git that is a symbolic link", path("work/a"), path("store/a.git"), false},
  };
}

TEST(RepositoryNamesTest, EveryLayoutIsNamedAsTheEngineReportsIt) {
  testing::GitWorld world;
  const QList<Layout> cases = layouts(world);

  // The engine applies an entry of each to its repository and reports it under its name.
  Configuration configuration({world.path("ws")}, {}, 60);
  SafetySettings tags;
  tags.pushTags = true;
  QSet<QString> named;
  for (const Layout& layout : cases) {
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
    if (!reported.contains(row.repoPath)) reported.append(row.repoPath);
    if (!named.contains(row.repoPath)) continue;  // the superproject
    EXPECT_TRUE(row.production) << row.path.toStdString();
    EXPECT_EQ(row.safety.value_or(SafetySettings()).pushTags, true) << row.path.toStdString();
  }

  RepositoryNames fromReports(reported);
  RepositoryNames fromEngine({}, askingEngine(world.client()));
  for (const Layout& layout : cases) {
    SCOPED_TRACE(layout.what);
    EXPECT_TRUE(reported.contains(layout.repoPath));
    EXPECT_TRUE(sameRepository(layout.entry, layout.repoPath));
    EXPECT_EQ(fromReports.of(layout.entry), layout.repoPath);
    EXPECT_EQ(fromEngine.of(layout.entry), layout.repoPath);
    EXPECT_EQ(repositoryPathOf(layout.entry),
              layout.settledByFiles ? std::optional(layout.repoPath) : std::nullopt);
  }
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
  RepositoryNames names({plain}, [&](const QString&) {
    ++asked;
    return std::nullopt;
  });
  EXPECT_EQ(names.of(plain), std::nullopt);
  EXPECT_EQ(names.of(world.path("missing")), std::nullopt);
  EXPECT_EQ(names.of(sep), std::nullopt);
  EXPECT_EQ(names.of(sep + "/"), std::nullopt);
  EXPECT_EQ(asked, 1);  // once for the repository, not per spelling

  EngineClient missing = world.client();
  missing.helperURL = world.path("no-engine");
  EXPECT_EQ(askingEngine(missing)(sep), std::nullopt);
}

}  // namespace
}  // namespace orvane
