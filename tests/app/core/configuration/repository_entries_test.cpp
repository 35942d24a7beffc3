// Entries of config.json found, replaced and removed by the repository they
// name, over real repositories, spelled in every way the engine accepts.

#include "app/core/configuration/repository_entries.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "tests/app/core/git_world.h"
#include "tests/app/core/qt_printers.h"

namespace orvane {
namespace {

// The record is taken by value, so the caller's copy stays as it was. Calls can be stacked:
// withTags(kRebase) gives a record with both switches set.
SafetySettings withRebase(SafetySettings settings = {}) {
  settings.pullRebase = true;
  return settings;
}
SafetySettings withTags(SafetySettings settings = {}) {
  settings.pushTags = true;
  return settings;
}
const SafetySettings kRebase = withRebase();
const SafetySettings kTags = withTags();

// Each row takes its overrides through three steps: read the switches shown for the repository,
// replace them with `both`, then set an empty record, which removes the entry instead of storing
// an empty one.
TEST(RepositoryEntriesTest, AnOverrideIsReadAndReplacedUnderTheRepositoryHoweverItsKeyIsSpelled) {
  testing::GitWorld world;
  const QString a = world.makeRepo("ws/a");
  const QString b = world.makeRepo("ws/b");
  QDir().mkpath(a + "/src");
  // The worktree lies beside the repository, not inside it, so no comparison of path texts could
  // tie the two together.
  world.git(a, {"worktree", "add", "-q", world.path("ws/a-side"), "-b", "side"});
  QFile::link(a, world.path("ws/a-link"));
  // With no repository to find there, the entry is matched by its path, a trailing slash aside,
  // and is rewritten without that slash.
  const QString gone = world.path("ws/gone");  // a folder that is no longer there

  const SafetySettings both = withTags(kRebase);
  struct Case {
    const char* what;
    QString repository;
    RepositoryOverrides overrides;
    SafetySettings shown;
    RepositoryOverrides edited;  // after setting `both`
    RepositoryOverrides cleared;  // after setting all unset
  };
  // In the row "two keys, the first shown", neither key is the repository's own path. The one
  // under ws/a-side is shown, so it is the one replaced by the key `a`, while a + "/src" keeps its
  // tags through both edits.
  const QList<Case> cases{
      {"a trailing slash", a, {{a + "/", kRebase}}, kRebase, {{a, both}}, {}},
      {"a subfolder", a, {{a + "/src", kRebase}, {b, kTags}}, kRebase, {{a, both}, {b, kTags}},
       {{b, kTags}}},
      {"a linked worktree", a, {{world.path("ws/a-side/"), kRebase}}, kRebase, {{a, both}}, {}},
      {"a link", a, {{world.path("ws/a-link"), kRebase}}, kRebase, {{a, both}}, {}},
      // The other key is left for the user to remove: its switches are not lost.
      {"two keys, the exact one shown", a, {{a + "/src", kTags}, {a, kRebase}}, kRebase,
       {{a + "/src", kTags}, {a, both}}, {{a + "/src", kTags}}},
      {"two keys, the first shown", a, {{a + "/src", kTags}, {world.path("ws/a-side"), kRebase}},
       kRebase, {{a, both}, {a + "/src", kTags}}, {{a + "/src", kTags}}},
      {"another repository only", a, {{b, kTags}}, {}, {{a, both}, {b, kTags}}, {{b, kTags}}},
      {"a folder gone, by its text", gone, {{gone + "/", kRebase}, {a, kTags}}, kRebase,
       {{gone, both}, {a, kTags}}, {{a, kTags}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(overrideOf(c.overrides, c.repository), c.shown);
    RepositoryOverrides edited = c.overrides;
    setOverride(edited, c.repository, both);
    EXPECT_EQ(edited, c.edited);
    // This goes on from the edited overrides, so the entry it removes is the one just written
    // under the repository's own path.
    setOverride(edited, c.repository, SafetySettings());
    EXPECT_EQ(edited, c.cleared);
  }
}

TEST(RepositoryEntriesTest, ListEntriesAreFoundAndRemovedByRepository) {
  testing::GitWorld world;
  const QString a = world.makeRepo("ws/a");
  const QString b = world.makeRepo("ws/b");
  QDir().mkpath(a + "/src");
  const QString plain = world.path("plain");
  QDir().mkpath(plain);

  // Two of the four entries name the same repository, one through a subfolder. Removing it by a
  // third spelling must take both and keep the order of the rest.
  QStringList entries{a + "/src/", b, plain + "/", a};
  EXPECT_TRUE(namesRepository(entries, a + "/"));
  EXPECT_TRUE(namesRepository(entries, plain));
  // A folder outside any repository is matched by its own path only, so an entry for its subfolder
  // does not name it. Likewise "ws" is not named by the repositories it holds.
  EXPECT_FALSE(namesRepository({a, plain + "/sub"}, plain));
  EXPECT_FALSE(namesRepository(entries, world.path("ws")));
  removeRepository(entries, a + "/.");
  EXPECT_EQ(entries, QStringList({b, plain + "/"}));
  removeRepository(entries, plain);
  EXPECT_EQ(entries, QStringList({b}));
}

}  // namespace
}  // namespace orvane
