/*
 * Checks the sheet that offers one repository's cleanup candidates and lets one of them be chosen
 * for review. The candidates come from the scripted engine through the model, and the sheet
 * narrows them to the repository path it is given. Choosing and reviewing only closes the
 * selection and leaves the choice with the model; the confirmation prompt appears when
 * `presentCleanup()` is called afterwards.
 */
#include "app/ui/menu/cleanup_selection.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "tests/app/core/qt_printers.h"
#include "tests/app/ui/view_fixture.h"

namespace orvane {
namespace {

using nlohmann::json;
using testing::candidate;
using testing::row;
using testing::ViewWorld;
using testing::visibleChild;

/// Each listed candidate's lines, as shown.
QList<QStringList> listed(const CleanupSelection& sheet) {
  // Each entry's texts are found through its checkbox's parent, so an entry reads as branch, path
  // and, if dirty, the warning.
  QList<QStringList> entries;
  for (const QCheckBox* toggle : sheet.findChildren<QCheckBox*>("candidate")) {
    QStringList lines;
    for (const QWidget* text : testing::textsIn(*toggle->parentWidget())) {
      lines.append(testing::textOf(text));
    }
    entries.append(lines);
  }
  return entries;
}

// Counts in the same order as `listed`, so index 1 for /w/a is the "topic" entry. The index must
// be within the list.
QCheckBox* toggle(const CleanupSelection& sheet, int index) {
  return sheet.findChildren<QCheckBox*>("candidate").at(index);
}

// Of these, /w/b belongs to another repository and /w/z to no row at all. They stand before and
// between the entries of /w/a, so a filter that merely took the first ones would be noticed.
const json kCandidates = json::array({candidate("/w/b", "main"), candidate("/w/a", "main"),
                                      candidate("/w/z", "main"),
                                      candidate("/w/a-topic", "topic", true)});

// /w/a-topic is a linked worktree of /w/a, which is why its candidate is listed under /w/a despite
// its different path. `world` must precede `model`, which refers into it.
class CleanupSelectionTest : public ::testing::Test {
 protected:
  ViewWorld world{{row("/w/a", {}, "main"), row("/w/a-topic", {}, "topic", "/w/a"),
                   row("/w/b", {}, "main")},
                  kCandidates};
  AppModel& model = world.model();
};

TEST_F(CleanupSelectionTest, ListsOnlyTheCandidatesOfItsRepository) {
  // All four must have reached the model, or a short list below could come from missing data
  // instead of the filter.
  ASSERT_EQ(model.cleanupCandidates().size(), 4);
  const CleanupSelection sheet(model, "/w/a");
  EXPECT_EQ(listed(sheet),
            (QList<QStringList>{{"main", "/w/a"},
                                {"topic", "/w/a-topic", "Contains uncommitted or ignored files"}}));
  EXPECT_FALSE(visibleChild<QPushButton>(&sheet, "review")->isEnabled());

  // An empty repository path selects nothing; it doesn't act as "all repositories".
  const CleanupSelection nothing(model, "");
  EXPECT_TRUE(listed(nothing).isEmpty());
}

TEST(CleanupSelectionNames, ABranchAndPathWithADirectionOverrideShowItsMark) {
  // A linked worktree of /w/a, as the engine offers.
  const QString path = "/w/" + testing::kReversedName;
  ViewWorld world({row("/w/a"), row(path.toUtf8(), {}, testing::kReversedName.toUtf8(), "/w/a")},
                  json::array({candidate(path, testing::kReversedName)}));
  const CleanupSelection sheet(world.model(), "/w/a");
  EXPECT_EQ(listed(sheet), (QList<QStringList>{{testing::kReversedNameShown,
                                                "/w/" + testing::kReversedNameShown}}));
  EXPECT_EQ(testing::reversing(testing::drawnTexts(sheet)), QStringList());
}

TEST_F(CleanupSelectionTest, OneChoiceAtATimeIsHandedToTheModel) {
  model.setCleanupSelection(QString("/w/a"));
  CleanupSelection sheet(model, "/w/a");
  auto* review = visibleChild<QPushButton>(&sheet, "review");
  // A second click on the same entry takes the choice back, so having no choice stays possible,
  // and ticking another entry unticks the first.
  toggle(sheet, 0)->click();
  EXPECT_TRUE(review->isEnabled());
  toggle(sheet, 0)->click();
  EXPECT_FALSE(review->isEnabled());

  toggle(sheet, 0)->click();
  toggle(sheet, 1)->click();
  EXPECT_FALSE(toggle(sheet, 0)->isChecked());
  EXPECT_TRUE(toggle(sheet, 1)->isChecked());
  review->click();
  EXPECT_FALSE(model.cleanupSelection().has_value());
  // Reviewing closes the selection without opening a prompt. `presentCleanup()` then turns the
  // choice into one, here for "topic", the second entry ticked.
  model.presentCleanup();
  ASSERT_TRUE(model.actionPrompt().has_value());
  EXPECT_EQ(model.actionPrompt()->verb, "cleanup");
  EXPECT_EQ(model.actionPrompt()->candidate->branch, "topic");
}

TEST_F(CleanupSelectionTest, CancelAndEscapeCloseWithoutAChoice) {
  model.setCleanupSelection(QString("/w/a"));
  CleanupSelection sheet(model, "/w/a");
  // An entry is ticked first, so that `presentCleanup()` finding nothing proves that cancelling
  // drops the tick.
  toggle(sheet, 0)->click();
  visibleChild<QPushButton>(&sheet, "cancel")->click();
  EXPECT_FALSE(model.cleanupSelection().has_value());
  model.presentCleanup();
  EXPECT_FALSE(model.actionPrompt().has_value());

  model.setCleanupSelection(QString("/w/a"));
  QTest::keyClick(&sheet, Qt::Key_Escape);
  EXPECT_FALSE(model.cleanupSelection().has_value());
}

TEST_F(CleanupSelectionTest, AnActionDisablesReviewARefreshDoesNotAndTheChoiceStays) {
  CleanupSelection sheet(model, "/w/a");
  toggle(sheet, 1)->click();
  // The next refreshes list the same candidates (their one cleanup list:
  // "/w/b" has only its main worktree's branch, which is never a candidate).
  for (int nth : {2, 3}) {
    world.harness.answer("cleanup-list", nth, QByteArray::fromStdString(kCandidates.dump()));
  }
  model.rescan();
  ASSERT_TRUE(model.isRefreshing());
  // Its confirmation opens at once over the rows on show.
  EXPECT_TRUE(visibleChild<QPushButton>(&sheet, "review")->isEnabled());
  ASSERT_TRUE(world.settle());
  model.request("push-tags", model.repositories().at(0));
  ASSERT_TRUE(model.isBusy());
  // Being busy with an action, not with a refresh, is what disables the button, so the two have to
  // be told apart here.
  ASSERT_FALSE(model.isRefreshing());
  EXPECT_FALSE(visibleChild<QPushButton>(&sheet, "review")->isEnabled());
  ASSERT_TRUE(world.settle());
  EXPECT_TRUE(visibleChild<QPushButton>(&sheet, "review")->isEnabled());
  // The tick outlives both the rescan and the action, so the user needn't choose again.
  EXPECT_TRUE(toggle(sheet, 1)->isChecked());
}

}  // namespace
}  // namespace orvane
