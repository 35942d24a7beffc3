/*
 * Pins down the rules by which the menu arranges and words its repositories. Rows go in as plain
 * Repository values and come back reordered, summed up as text or matched with cleanup candidates.
 * Each test builds its own input and shares no state, so the tests can run in any order.
 */
#include "app/core/presentation/menu_presentation.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// Sets only what these tests read; path and branch keep their defaults, so such a row suits
// ordering and counts but not the matching of cleanup candidates.
Repository row(const QString& name, qint64 ahead, qint64 behind) {
  Repository repository;
  repository.name = name;
  repository.ahead = ahead;
  repository.behind = behind;
  return repository;
}

// Having a count at all decides the group, not its size or direction: "behind" stays ahead of
// "ahead" because it was given first, and the idle rows likewise keep their given order.
TEST(MenuPresentationTest, RowsWithCountsComeFirstInStableOrder) {
  QList<Repository> arranged = MenuPresentation::repositories(
      {row("idle1", 0, 0), row("behind", 0, 2), row("idle2", 0, 0), row("ahead", 1, 0)});
  QStringList names;
  for (const Repository& repository : arranged) names.append(repository.name);
  EXPECT_EQ(names, (QStringList{"behind", "ahead", "idle1", "idle2"}));
}

TEST(MenuPresentationTest, WaitingSummary) {
  EXPECT_EQ(MenuPresentation::waitingSummary(0), QStringLiteral("Nothing waiting"));
  EXPECT_EQ(MenuPresentation::waitingSummary(1), QStringLiteral("1 commit waiting"));
  EXPECT_EQ(MenuPresentation::waitingSummary(2), QStringLiteral("2 commits waiting"));
  EXPECT_EQ(MenuPresentation::waitingSummary(12345), QStringLiteral("12345 commits waiting"));
}

// The floor of 1 applies to the room, not to the content: 100 in a room of -50 gives 1, while
// content of 0.5 in a room of 200 stays 0.5.
TEST(MenuPresentationTest, ListHeightStaysWithinRoomAndAboveOnePoint) {
  EXPECT_EQ(MenuPresentation::listHeight(300, 200), 200);
  EXPECT_EQ(MenuPresentation::listHeight(100, 200), 100);
  EXPECT_EQ(MenuPresentation::listHeight(100, 0), 1);
  EXPECT_EQ(MenuPresentation::listHeight(100, -50), 1);
  EXPECT_EQ(MenuPresentation::listHeight(0.5, 200), 0.5);
}

TEST(MenuPresentationTest, WaitingCounts) {
  EXPECT_EQ(waitingCounts(row("", 2, 3)), QString::fromUtf8("2 \u2191 3 \u2193"));
  // Two digits, two arrows and three spaces make 7 UTF-16 units; a wrongly decoded arrow would
  // change the length.
  EXPECT_EQ(waitingCounts(row("", 2, 3))->size(), 7);
  EXPECT_EQ(waitingCounts(row("", 2, 0)), QString::fromUtf8("2 \u2191"));
  EXPECT_EQ(waitingCounts(row("", 0, 3)), QString::fromUtf8("3 \u2193"));
  EXPECT_EQ(waitingCounts(row("", 0, 0)), std::nullopt);
}

TEST(MenuPresentationTest, CleanupCandidatesGoToTheRepositoryOfTheRowTheyName) {
  auto listed = [](const QString& path, const QString& branch, const QString& repoPath) {
    Repository repository;
    repository.path = path;
    repository.branch = branch;
    repository.repoPath = repoPath;
    return repository;
  };
  auto candidate = [](const QString& path, const QString& branch) {
    CleanupCandidate named;
    named.path = path;
    named.branch = branch;
    return named;
  };
  // Three rows belong to /w/a and two of them share its path, so neither path nor branch alone
  // identifies a row. Branch "x" is listed before "y" while the candidates name "y" first, which
  // tells the two orders apart.
  const QList<Repository> rows{listed("/w/a", "main", "/w/a"), listed("/w/a-x", "x", "/w/a"),
                               listed("/w/a", "y", "/w/a"), listed("/w/b", "z", "/w/b")};
  // In the candidates' order; one whose branch is not listed (or is listed
  // at another path) belongs nowhere.
  const QList<CleanupCandidate> candidates{candidate("/w/a", "y"), candidate("/w/b", "z"),
                                           candidate("/w/a-x", "x"), candidate("/w/a", "x"),
                                           candidate("/w/c", "gone")};
  const auto byRepository = MenuPresentation::cleanupCandidatesByRepository(candidates, rows);
  EXPECT_EQ(byRepository.value("/w/a"), (QList{candidates[0], candidates[2]}));
  EXPECT_EQ(byRepository.value("/w/b"), (QList{candidates[1]}));
  // Looking up an absent key just gives an empty list, so the size is what shows that "/w/c" got
  // no entry.
  EXPECT_EQ(byRepository.size(), 2);
  EXPECT_EQ(MenuPresentation::cleanupRepositories(candidates, rows),
            (QSet<QString>{"/w/a", "/w/b"}));
}

}  // namespace
}  // namespace orvane
