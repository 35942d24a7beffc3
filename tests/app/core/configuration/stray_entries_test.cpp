// Entries of config.json that no scanned repository shows, and the entry an
// engine refusal comes from, over real repositories.

#include "app/core/configuration/stray_entries.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <ostream>

#include "tests/app/core/git_world.h"
#include "tests/app/core/qt_printers.h"

namespace orvane {

// GoogleTest finds this printer by argument-dependent lookup, so it has to stand in the namespace
// of StrayEntry and outside the unnamed one.
void PrintTo(const StrayEntry& entry, std::ostream* out) {
  *out << (entry.kind == StrayEntry::Kind::Override ? "override " : "production ")
       << entry.text.toStdString();
}

namespace {

using Kind = StrayEntry::Kind;

SafetySettings tags() {
  SafetySettings settings;
  settings.pushTags = true;
  return settings;
}

// Each test starts from a new world and the same six entries, three overrides and three production
// entries, in which one repository and one absent folder appear in both lists under different
// spellings.
class StrayEntriesTest : public ::testing::Test {
 protected:
  StrayEntriesTest() {
    a = world.makeRepo("ws/a");
    gone = world.path("ws/gone");
    QDir().mkpath(world.path("ws/unreadable"));
    // The key is the link while the folder behind it has another path, so a message that gives the
    // real folder can be matched only by resolving the key.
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

// Both entries of the reported repository drop out despite their trailing slashes. The rest keep
// their exact text, overrides before production entries, since that text is what has to be found
// again in the file.
TEST_F(StrayEntriesTest, EntriesOfNoReportedRepositoryAreListedAsWritten) {
  const QList<StrayEntry> expected{{Kind::Override, gone},
                                   {Kind::Override, world.path("ws/unreadable-link")},
                                   {Kind::Production, gone + "/"},
                                   {Kind::Production, world.path("ws/other")}};
  EXPECT_EQ(strayEntries(configuration, {a}), expected);
  // Nothing reported: every entry is stray.
  EXPECT_EQ(strayEntries(configuration, {}).size(), 6);
}

TEST_F(StrayEntriesTest, ARefusalIsTracedToTheEntryItComesFrom) {
  // The folder keeps its ordinary permissions. The refusals in this test are plain texts, and no
  // engine is run to produce them.
  const QString unreadable = world.path("ws/unreadable");
  struct Case {
    QString message;
    std::optional<StrayEntry> entry;
  };
  // The absent folder is named in both lists, so the wording decides: "production repo" leads to
  // the production entry with its slash, the other two forms to the override without one. A
  // message that fits no entry gives no value.
  const QList<Case> cases{
      // The engine names the production entry as written.
      {"production repo " + gone + "/: lstat " + gone + ": no such file or directory",
       StrayEntry{Kind::Production, gone + "/"}},
      {"repository override " + gone + ": path must be absolute: x",
       StrayEntry{Kind::Override, gone}},
      {gone + ": publish must be ask, always or off", StrayEntry{Kind::Override, gone}},
      // git could not enter the canonical folder of a key spelled through a link.
      {"git: chdir " + unreadable + ": permission denied",
       StrayEntry{Kind::Override, world.path("ws/unreadable-link")}},
      // A folder of a repository names the override of that repository.
      {"git: chdir " + a + "/.git: permission denied", StrayEntry{Kind::Override, a + "/"}},
      {"git: chdir " + world.path("ws/elsewhere") + ": permission denied", std::nullopt},
      {"duplicate overrides for the same repository", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(refusedEntry(configuration, c.message), c.entry) << c.message.toStdString();
  }
}

// The entry passed in need not be spelled as in the file: `gone` without a slash removes the
// production entry written with one. The other kind is left alone, so the override for the same
// folder stays.
TEST_F(StrayEntriesTest, RemovingAnEntryTakesEveryEntryOfItsKindForThatRepository) {
  Configuration expected = configuration;
  expected.repoSafety.remove(a + "/");
  EXPECT_EQ(withoutEntry(configuration, {Kind::Override, a}), expected);

  expected = configuration;
  expected.productionRepos = {world.path("ws/a/"), world.path("ws/other")};
  EXPECT_EQ(withoutEntry(configuration, {Kind::Production, gone}), expected);
}

TEST(StrayEntryTextTest, TheRefusalSaysWhichEntryAndWhereToRemoveIt) {
  // The engine's message is kept whole on the first line. The entry is quoted as it was written,
  // here with a trailing slash that the message itself does not have.
  EXPECT_EQ(refusalNamingEntry("git: chdir /w/x: permission denied", {Kind::Override, "/w/x/"}),
            "git: chdir /w/x: permission denied\nThis comes from the safety override \"/w/x/\" "
            "in config.json. You can remove it in Settings.");
  EXPECT_EQ(refusalNamingEntry("production repo /w/y: gone", {Kind::Production, "/w/y"}),
            "production repo /w/y: gone\nThis comes from the production entry \"/w/y\" in "
            "config.json. You can remove it in Settings.");
}

}  // namespace
}  // namespace orvane
