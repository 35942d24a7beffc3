// Which repository a path names, against git's own answer for the same path.

#include "app/core/configuration/repository_identity.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/core/configuration/file_system_path.h"
#include "tests/app/core/git_world.h"
#include "tests/app/core/qt_printers.h"

namespace orvane {
namespace {

// A repository's identity is the canonical path of the git folder that all its worktrees share, so
// the main folder, a subfolder, a linked worktree and a symbolic link to either all give one
// value.
TEST(RepositoryIdentityTest, EveryPathOfARepositoryNamesItAsGitFindsIt) {
  testing::GitWorld world;
  const QString a = world.makeRepo("work/a");
  const QString linked = world.path("work/a-linked");
  world.git(a, {"worktree", "add", "-q", linked, "-b", "side"});
  QDir().mkpath(a + "/src/deep");
  // This repository lies inside the first one's folder. The nearest git folder decides, so it must
  // get its own identity and not that of the repository around it.
  const QString nested = world.makeRepo("work/a/vendor/lib");
  QFile::link(a, world.path("work/a-link"));
  QFile::link(linked, world.path("work/linked-link"));
  const QString bare = world.makeBare("remotes/r.git");

  const QString common = FileSystemPath::canonical(a + "/.git");
  struct Case {
    QString path;
    QString identity;
  };
  const QList<Case> cases{
      {a, common},
      {a + "/", common},
      {a + "/./src/../src/deep", common},
      {a + "/.git", common},
      {linked, common},
      {linked + "/", common},
      {world.path("work/a-link"), common},
      {world.path("work/linked-link/"), common},
      {nested, FileSystemPath::canonical(nested + "/.git")},
      {bare, FileSystemPath::canonical(bare)},
  };
  // Each expected identity is checked twice, against the function and against git's common folder
  // for the same path, so a wrong expectation in the table cannot pass unnoticed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    EXPECT_EQ(repositoryIdentity(c.path), c.identity);
    // git agrees.
    const QString printed =
        world.git(c.path, {"rev-parse", "--path-format=absolute", "--git-common-dir"});
    EXPECT_EQ(FileSystemPath::canonical(printed), c.identity);
  }
  // The path given back is that of the main worktree, even when the question comes from a linked
  // one or through a link.
  EXPECT_EQ(repositoryPathOf(linked + "/"), a);
  EXPECT_EQ(repositoryPathOf(world.path("work/a-link")), a);
  EXPECT_EQ(repositoryPathOf(bare), std::nullopt);  // no main worktree to name
  // Every worktree, the one the path lies in first.
  const QString linkedFolder = FileSystemPath::canonical(linked);
  // The order depends on the path asked about: from a/src the main worktree comes first, from the
  // link to the linked worktree that one does. The git folder itself counts as lying in the main
  // worktree.
  EXPECT_EQ(repositoryWorktreesOf(a + "/src"), QStringList({a, linkedFolder}));
  EXPECT_EQ(repositoryWorktreesOf(a + "/.git"), QStringList({a, linkedFolder}));
  EXPECT_EQ(repositoryWorktreesOf(world.path("work/linked-link")), QStringList({linkedFolder, a}));
  EXPECT_EQ(repositoryWorktreesOf(bare), QStringList());

  QDir().mkpath(world.path("plain"));
  // The path a + "/missing" lies under a repository but does not exist, and that alone is enough
  // to leave it without an identity.
  for (const QString& outside : {world.path("plain"), world.path("missing"), a + "/missing",
                                 world.path("home/.gitconfig"), QString()}) {
    SCOPED_TRACE(outside.toStdString());
    EXPECT_EQ(repositoryIdentity(outside), std::nullopt);
  }
}

}  // namespace
}  // namespace orvane
