/*
 * Builds each repository layout with real git commands and returns it with the path a user would
 * write and the repository path to expect. The steps depend on their order: a commit has to exist
 * before a worktree or submodule can be made from it.
 */
#include "tests/app/core/repository_layouts.h"

#include <QDir>
#include <QFile>

namespace orvane::testing {

QList<Layout> layouts(const GitWorld& world) {
  const auto path = [&](const QString& relative) { return world.path("ws/" + relative); };

  const QString plain = world.makeRepo("ws/plain");
  QDir().mkpath(plain + "/src");
  world.git(plain, {"worktree", "add", "-q", path("plain-side"), "-b", "side"});

  QDir().mkpath(path("work"));
  QDir().mkpath(path("store"));
  world.git(path("work"), {"init", "-q", "--separate-git-dir", path("store/sep.git"), "sep"});
  world.commitFile(path("work/sep"), "README", "Initial commit");

  // Lies outside ws, so only the submodule's copy of it is found there. The committed file makes
  // src exist in that copy.
  const QString library = world.makeRepo("lib");
  QDir().mkpath(library + "/src");
  world.commitFile(library, "src/code", "Add code");
  const QString super = world.makeRepo("ws/super");
  world.git(super, {"submodule", "add", "-q", library, "sub"});
  world.git(super, {"commit", "-q", "-m", "Add the submodule"});

  const QString bare = world.makeBare("ws/bare.git");
  // The clone is needed only for its push, which gives the bare repository the "main" that the
  // worktrees check out.
  world.makeClone(bare, "seed");
  // "wb" is added before "wa", yet "wa" is expected for both, so the order of creation does not
  // decide.
  world.git(bare, {"worktree", "add", "-q", path("wb"), "main"});
  world.git(bare, {"worktree", "add", "-q", "-b", "x", path("wa"), "main"});

  world.makeRepo("ws/work/a");
  QDir().rename(path("work/a/.git"), path("store/a.git"));
  // The target is resolved from the link's own folder, ws/work/a, so two steps up lead to
  // ws/store/a.git.
  QFile::link("../../store/a.git", path("work/a/.git"));

  return {
      {"an ordinary repository's subfolder", plain + "/src/", plain, true},
      {"a linked worktree", path("plain-side"), plain, true},
      {"a .git file pointing at a separate git folder", path("work/sep"), path("work/sep"), false},
      {"a submodule's subfolder", path("super/sub/src"), path("super/sub"), false},
      {"a bare repository's second worktree", path("wb"), path("wa"), false},
      {"a bare repository itself", bare, path("wa"), false},
      {"a .git that is a symbolic link", path("work/a"), path("work/a"), false},
  };
}

}  // namespace orvane::testing
