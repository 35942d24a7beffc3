// Entries of config.json that no scanned repository shows, and the entry an
// engine refusal comes from, over real repositories.

#include "app/core/stray_entries/stray_entries.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <algorithm>

#include <ostream>

#include "tests/app/core/git_world.h"
#include "tests/app/core/qt_printers.h"

namespace orvane {

// Lets failed comparisons print an entry's kind and text. It stands outside the unnamed namespace
// because GoogleTest finds it by argument-dependent lookup in the namespace of StrayEntry.
void PrintTo(const StrayEntry& entry, std::ostream* out) {
  *out << (entry.kind == StrayEntry::Kind::Override ? "override " : "production ")
       << entry.text.toStdString();
}

namespace {

using EntryKind = StrayEntry::Kind;

// Settings with one switch set, for tests that need an override but do not care what it says.
SafetySettings tags() {
  SafetySettings settings;
  settings.pushTags = true;
  return settings;
}

// Provides one real repository, `a`, and a configuration of three overrides and three production
// entries. One entry of each kind names `a` with a trailing slash; the other four name a missing
// folder, a link to a plain folder, or a path never created. Tests may alter `configuration`,
// since each one gets a new fixture.
class StrayEntriesTest : public ::testing::Test {
 protected:
  StrayEntriesTest() {
    a = world.makeRepo("ws/a");
    gone = world.path("ws/gone");
    QDir().mkpath(world.path("ws/unreadable"));
    QFile::link(world.path("ws/unreadable"), world.path("ws/unreadable-link"));
    // One repository reported, spelled another way; the rest name nothing the scan finds.
    configuration.repoSafety = {{a + "/", tags()},
                                {world.path("ws/unreadable-link"), tags()},
                                {gone, tags()}};
    configuration.productionRepos = {world.path("ws/a/"), gone + "/", world.path("ws/other")};
  }

  testing::GitWorld world;
  QString a;
  QString gone;
  Configuration configuration;
};

TEST_F(StrayEntriesTest, EntriesOfNoReportedRepositoryAreListedAsWritten) {
  // Overrides come first, in key order, then production entries in the order of their list. Of the
  // six entries, the two spelled with a slash after `a` match the reported repository, which
  // leaves four. Texts keep their spelling, so the slash after `gone` stays.
  const QList<StrayEntry> expected{{EntryKind::Override, gone},
                                   {EntryKind::Override, world.path("ws/unreadable-link")},
                                   {EntryKind::Production, gone + "/"},
                                   {EntryKind::Production, world.path("ws/other")}};
  EXPECT_EQ(strayEntries(configuration, {a}), expected);
  // Nothing reported: every entry is stray.
  EXPECT_EQ(strayEntries(configuration, {}).size(), 6);
}

// Excluded repositories are absent from the reported list, yet their entries still matter if the
// watched folder would reach them. `lib` lies directly in it. The others do not qualify: `hidden`
// is under a dot folder, `outside` is in another tree, `deep` is seven levels down and `gone` does
// not exist.
TEST_F(StrayEntriesTest, AnExcludedRepositoryInReachKeepsItsEntries) {
  const QString lib = world.makeRepo("ws/lib");
  const QString hidden = world.makeRepo("ws/.cache/tool");
  const QString outside = world.makeRepo("elsewhere/old");
  const QString deep = world.makeRepo("ws/1/2/3/4/5/6/7");
  Configuration excluding;
  excluding.watchedFolders = {world.path("ws/")};
  for (const QString& repository : {lib, hidden, outside, deep, gone}) {
    // Exclusions carry a trailing slash that the override and production entries lack, so the two
    // must be matched as paths and not as text.
    excluding.excludedRepos.append(repository + "/");
    excluding.repoSafety.insert(repository, tags());
    excluding.productionRepos.append(repository);
  }
  // Only lib would be scanned without its exclusion: the others' entries
  // protect nothing a scan finds.
  QList<StrayEntry> expected;
  for (const QString& repository : {deep, outside, gone, hidden}) {
    expected.append({EntryKind::Override, repository});
  }
  for (const QString& repository : {hidden, outside, deep, gone}) {
    expected.append({EntryKind::Production, repository});
  }
  // Only the four overrides are sorted, to match key order: elsewhere/old, ws/.cache/tool,
  // ws/1/2/3/4/5/6/7, ws/gone. The production entries after them stay in the order in which they
  // were appended.
  std::sort(expected.begin(), expected.begin() + 4,
            [](const StrayEntry& x, const StrayEntry& y) { return x.text < y.text; });
  EXPECT_EQ(strayEntries(excluding, {a}), expected);
}

TEST_F(StrayEntriesTest, AnExcludedRepositoryIsInReachThroughAnyOfItsWorktrees) {
  // The walk finds a repository at any folder holding one of its worktrees.
  const QString big = world.makeRepo("apart/big");
  // Each worktree gets a new branch, `wt`, because git refuses to check out one branch in two
  // worktrees. `big` has its main folder outside the watched tree and a linked one inside; `small`
  // is the other way round.
  world.git(big, {"worktree", "add", "-q", "-b", "wt", world.path("ws/big-wt")});
  const QString small = world.makeRepo("ws/small");
  world.git(small, {"worktree", "add", "-q", "-b", "wt", world.path("apart/small-wt")});
  const QString far = world.makeRepo("apart/far");
  // Seven levels below `ws`, the same depth as the repository that is out of reach in the test
  // above, so `far` has no worktree the walk can find.
  world.git(far, {"worktree", "add", "-q", "-b", "wt", world.path("ws/1/2/3/4/5/6/far-wt")});
  Configuration excluding;
  excluding.watchedFolders = {world.path("ws")};
  // Each excluded under the path of the worktree the walk does not reach.
  for (const QString& entry : {big, world.path("apart/small-wt"), far}) {
    excluding.excludedRepos.append(entry);
    excluding.repoSafety.insert(entry, tags());
    excluding.productionRepos.append(entry);
  }
  // `big` and `small` keep their entries through the worktree inside `ws`, although they are
  // listed under the other one. Only `far` is stray, once for each kind.
  const QList<StrayEntry> expected{{EntryKind::Override, far}, {EntryKind::Production, far}};
  EXPECT_EQ(strayEntries(excluding, {a}), expected);
}

TEST_F(StrayEntriesTest, ARefusalIsTracedToTheEntriesItComesFrom) {
  const QString unreadable = world.path("ws/unreadable");
  struct Case {
    QString message;
    QList<StrayEntry> entries;
  };
  // Messages that quote an entry are matched to its text, and the kind tells apart the override
  // `gone` and the production entry `gone/`. Messages from git quote a resolved folder instead, so
  // ws/unreadable must lead back to the link that points there. A path belonging to no entry gives
  // an empty list, not a nearest guess.
  const QList<Case> cases{
      // The engine names the production entry as written.
      {"production repo " + gone + "/: lstat " + gone + ": no such file or directory",
       {{EntryKind::Production, gone + "/"}}},
      {"repository override " + gone + ": path must be absolute: x", {{EntryKind::Override, gone}}},
      {gone + ": publish must be ask, always or off", {{EntryKind::Override, gone}}},
      // git could not enter the canonical folder of a key spelled through a link.
      {"git: chdir " + unreadable + ": permission denied",
       {{EntryKind::Override, world.path("ws/unreadable-link")}}},
      // A folder of a repository names the override of that repository.
      {"git: chdir " + a + "/.git: permission denied", {{EntryKind::Override, a + "/"}}},
      {"git: chdir " + world.path("ws/elsewhere") + ": permission denied", {}},
      // No two keys name one repository here.
      {"duplicate overrides for the same repository", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(refusedEntries(configuration, c.message), c.entries) << c.message.toStdString();
  }
}

TEST_F(StrayEntriesTest, OverridesThatNameOneRepositoryAreAllNamedByTheirRefusal) {
  const QString b = world.makeRepo("ws/b");
  QDir().mkpath(b + "/src");
  configuration.repoSafety.insert(a, tags());       // beside a + "/"
  configuration.repoSafety.insert(b + "/src", tags());  // a folder inside b
  configuration.repoSafety.insert(b, tags());
  configuration.repoSafety.insert(gone + "/", tags());  // beside gone, but both are skipped
  // The message names no path, so the answer rests on which overrides share a repository: `a` with
  // `a/`, and `b` with its folder `b/src`. The link is left out because nothing else names its
  // target.
  const QList<StrayEntry> expected{{EntryKind::Override, a},
                                   {EntryKind::Override, a + "/"},
                                   {EntryKind::Override, b},
                                   {EntryKind::Override, b + "/src"}};
  EXPECT_EQ(refusedEntries(configuration, "duplicate overrides for the same repository"), expected);
}

TEST_F(StrayEntriesTest, RemovingAnEntryTakesThatEntryOnly) {
  configuration.repoSafety.insert(a, tags());
  Configuration expected = configuration;
  // Both `a` and `a/` are present, and only the exact spelling goes, even though they name one
  // repository.
  expected.repoSafety.remove(a + "/");
  EXPECT_EQ(withoutEntry(configuration, {EntryKind::Override, a + "/"}), expected);

  configuration.productionRepos.append(world.path("ws/other"));  // written twice
  expected = configuration;
  // Removing a production entry takes every copy with that text: of a/, gone/, other, other, the
  // first two remain.
  expected.productionRepos = {world.path("ws/a/"), gone + "/"};
  EXPECT_EQ(withoutEntry(configuration, {EntryKind::Production, world.path("ws/other")}), expected);
  // `gone` is not written in the list, only `gone/`, so nothing is removed.
  EXPECT_EQ(withoutEntry(configuration, {EntryKind::Production, gone}), configuration);
}

TEST(StrayEntryTextTest, TheRefusalSaysWhichEntriesAndWhatToDoInSettings) {
  EXPECT_EQ(refusalNamingEntries("git: chdir /w/x: permission denied", {{EntryKind::Override, "/w/x/"}}),
            "git: chdir /w/x: permission denied\nThis comes from the safety override \"/w/x/\" "
            "in config.json. You can remove it in Settings.");
  EXPECT_EQ(refusalNamingEntries("production repo /w/y: gone", {{EntryKind::Production, "/w/y"}}),
            "production repo /w/y: gone\nThis comes from the production entry \"/w/y\" in "
            "config.json. You can remove it in Settings.");
  // Several entries switch the wording to the plural and advise removing all but one, since a
  // single remaining override ends the clash.
  EXPECT_EQ(refusalNamingEntries("duplicate overrides for the same repository",
                                 {{EntryKind::Override, "/w/a"}, {EntryKind::Override, "/w/a/"}}),
            "duplicate overrides for the same repository\nThis comes from the safety overrides "
            "\"/w/a\" and \"/w/a/\" in config.json, which name the same repository. You can "
            "remove all but one in Settings.");
  // With no entry to blame, the message passes through unchanged, with no advice added.
  EXPECT_EQ(refusalNamingEntries("engine missing", {}), "engine missing");
}

}  // namespace
}  // namespace orvane
