/*
 * Checks the sample data behind the menu's screenshots: which fixtures exist, in what order, and
 * what every field of their rows holds. The fixtures come from one static list, and their rows are
 * compared with a table of expected kinds and with the single-row generator. Fixed times and paths
 * keep the samples the same from run to run.
 */
#include "app/core/presentation/menu_screenshot_fixture.h"

#include <gtest/gtest.h>

#include "tests/app/core/qt_printers.h"

namespace orvane {
namespace {

// Three row counts times four states give twelve names. The count changes slowest, so indexes 0 to
// 3 have one row, 4 to 7 have three and 8 to 11 have twenty-five.
TEST(MenuScreenshotFixtureTest, AllGivesTwelveFixturesInFileOrder) {
  const QList<MenuScreenshotFixture> fixtures = MenuScreenshotFixture::all();
  QStringList names;
  for (const MenuScreenshotFixture& fixture : fixtures) names.append(fixture.filename());
  QStringList expected;
  for (const char* count : {"1", "3", "25"}) {
    for (const char* state : {"light-idle", "light-refreshing", "dark-idle", "dark-refreshing"}) {
      expected.append(QStringLiteral("menu-%1-%2.png").arg(count, state));
    }
  }
  EXPECT_EQ(names, expected);
  for (const MenuScreenshotFixture& fixture : fixtures) {
    EXPECT_EQ(fixture.lastScan.toSecsSinceEpoch(), 1794657600);
    // Converting to UTC first keeps the text independent of the time zone of the machine running
    // the test.
    EXPECT_EQ(fixture.lastScan.toUTC().toString(Qt::ISODate), "2026-11-14T12:00:00Z");
  }
  // The four fixtures of one count show the same rows.
  EXPECT_EQ(fixtures[4].repositories, fixtures[7].repositories);
}

// The index modulo 3 picks the kind, and from index 3 on the name gains the index plus one: 22 % 3
// is 1, so row 22 is "api-23".
TEST(MenuScreenshotFixtureTest, SampleRepositoriesCycleThroughThreeKinds) {
  struct Case {
    int index;
    const char* name;
    const char* branch;
    qint64 ahead;
    qint64 behind;
  };
  const Case cases[] = {
      {0, "website", "feature/navigation", 1, 0},
      {1, "api", "main", 0, 2},
      {2, "documentation", "main", 0, 0},
      {3, "website-4", "feature/navigation", 1, 0},
      {22, "api-23", "main", 0, 2},
      {23, "documentation-24", "main", 0, 0},
      {24, "website-25", "feature/navigation", 1, 0},
  };
  const QList<Repository> largest = MenuScreenshotFixture::all().last().repositories;
  // Fatal on purpose, since the cases below index up to 24.
  ASSERT_EQ(largest.size(), 25);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    const Repository& repository = largest[c.index];
    const QString path = QStringLiteral("/Users/example/Projects/acme/") + c.name;
    EXPECT_EQ(repository.name, c.name);
    EXPECT_EQ(repository.path, path);
    EXPECT_EQ(repository.repoPath, path);
    EXPECT_EQ(repository.branch, c.branch);
    EXPECT_EQ(repository.upstream, QStringLiteral("origin/") + c.branch);
    EXPECT_EQ(repository.head, "abc1234");
    EXPECT_EQ(repository.ahead, c.ahead);
    EXPECT_EQ(repository.behind, c.behind);
    EXPECT_FALSE(repository.diverged || repository.dirty || repository.detached ||
                 repository.noUpstream || repository.production);
    EXPECT_TRUE(repository.commits.isEmpty());
    // notCheckedOut is an optional, so this asks whether it is set at all; even a stored false
    // would fail here.
    EXPECT_FALSE(repository.notCheckedOut || repository.safety || repository.error ||
                 repository.missingWorktrees || repository.pruneToken);
  }
  EXPECT_EQ(MenuScreenshotFixture::all().first().repositories,
            QList<Repository>({MenuScreenshotFixture::sampleRepository(0)}));
}

}  // namespace
}  // namespace orvane
