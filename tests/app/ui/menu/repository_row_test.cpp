/*
 * Builds repository rows over a ViewWorld, drives them with clicks and hover calls, and checks
 * what they show and what they ask of the model. The row JSON becomes the model's repositories, a
 * row is made from one of them, and a click either opens a prompt in the model or starts an engine
 * run that settle waits for. Rows of one world share its model, so a prompt or a waiting click on
 * one row affects the others. Child widgets are found by object name, so renaming one in the row
 * breaks these tests.
 */
#include "app/ui/menu/repository_row.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "app/core/foundation/json_reader.h"
#include "app/ui/menu/commit_preview.h"
#include "app/ui/menu/menu_screenshots.h"
#include "app/ui/wrapping_text.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/ui/view_fixture.h"

namespace orvane {
namespace {

using nlohmann::json;
using testing::candidate;
using testing::picturesFolder;
using testing::row;
using testing::ViewWorld;
using testing::visibleChild;
using testing::visibleText;


/// Shows `widget` away from the pointer, so only the events sent here hover it.
void showAside(QWidget& widget) {
  widget.move(2000, 2000);
  widget.show();
}

/// The pointer over the row or not, as the menu finds it.
void hover(RepositoryRow& row, bool inside) { row.setHovered(inside); }

/// The pointer over the row's preview, a window of its own, or not, as the
/// menu finds it.
void hoverPreview(RepositoryRow& row, bool inside) { row.setPreviewHovered(inside); }

/// The texts of the preview, top to bottom: its heading, then each commit's
/// line and files.
QStringList previewLines(const CommitPreview& preview) {
  QStringList lines;
  // The order comes from the order of the child widgets, not from their positions. It matches the
  // screen as long as the preview creates its texts from top to bottom.
  for (const QWidget* child : preview.widget()->findChildren<QWidget*>()) {
    if (const auto* label = qobject_cast<const QLabel*>(child)) lines.append(label->text());
    if (const auto* text = qobject_cast<const SelectableText*>(child)) lines.append(text->text());
  }
  return lines;
}

// The texts of the row's menu in order, with a disabled entry marked, as in "Pull with rebase
// (disabled)". The row must have a "more" button with a menu, as neither is checked here.
QStringList entries(const QWidget& shown) {
  QStringList texts;
  for (const QAction* action : shown.findChild<QToolButton*>("more")->menu()->actions()) {
    texts.append(action->text() + (action->isEnabled() ? "" : " (disabled)"));
  }
  return texts;
}

// Turns on the four switches behind the entries of the "more" menu. The publish policy is left at
// its default, and a test that depends on it sets it itself.
Configuration allSwitchesOn() {
  Configuration configuration({"/w"}, {}, 60);
  configuration.safetyDefaults.pushTags = true;
  configuration.safetyDefaults.pullRebase = true;
  configuration.safetyDefaults.rewriteHistory = true;
  configuration.safetyDefaults.deleteRemote = true;
  return configuration;
}

// One commit with two files makes four preview lines: the heading, the commit and a line for each
// file.
const json kTwoFileCommit = {{"commits", json::array({{{"sha", "abc1234"},
                                                 {"subject", "Fix the parser"},
                                                 {"files", {"src/a.cpp", "src/b.cpp"}}}})},
                       {"ahead", 1}};

TEST(ActionLabel, FirstRuleThatHoldsGivesTheText) {
  // The changes are laid over a default row. An empty primary stands for a row without a one-click
  // action, where the label has to give the reason.
  struct Case {
    const char* name;
    json changes;
    std::optional<QString> primary;
    QString expected;
  };
  // A known primary verb decides the text, and an unknown one is ignored. After that the order of
  // the reasons matters: a detached HEAD wins over a scan error, and a scan error wins over the
  // counts. So an error with ahead 2 reads "Status unknown", and with detached added it reads "Not
  // on a branch". Uncommitted changes win over a pull that is switched off. Diverged counts only
  // with commits on both sides, so at zero the row is "Up to date".
  const Case cases[] = {
      {"publish", {{"no_upstream", true}}, "publish", "Publish"},
      {"push", {{"ahead", 2}}, "push", "Push"},
      {"pull", {{"behind", 2}}, "pull", "Pull"},
      {"unknown verb falls through", {{"no_upstream", true}}, "rebase", "Publishing disabled"},
      {"no upstream", {{"no_upstream", true}}, std::nullopt, "Publishing disabled"},
      {"push off", {{"ahead", 2}}, std::nullopt, "Push disabled"},
      {"pull off", {{"behind", 2}}, std::nullopt, "Fast-forward pull disabled"},
      {"dirty behind", {{"behind", 2}, {"dirty", true}}, std::nullopt, "Uncommitted changes"},
      {"diverged at zero", {{"diverged", true}}, std::nullopt, "Up to date"},
      {"diverged", {{"ahead", 1}, {"behind", 1}, {"diverged", true}}, std::nullopt,
       "Diverged \u00b7 resolve in git"},
      {"scan error", {{"error", "boom"}}, std::nullopt, "Status unknown"},
      {"scan error ahead", {{"error", "boom"}, {"ahead", 2}}, std::nullopt, "Status unknown"},
      // The engine reports a detached HEAD without an upstream: it has no
      // branch to publish, whatever the publishing policy.
      {"detached", {{"detached", true}, {"no_upstream", true}}, std::nullopt, "Not on a branch"},
      {"detached, dirty", {{"detached", true}, {"no_upstream", true}, {"dirty", true}},
       std::nullopt, "Not on a branch"},
      {"scan error, detached", {{"error", "boom"}, {"detached", true}, {"no_upstream", true}},
       std::nullopt, "Not on a branch"},
      {"not checked out behind", {{"behind", 1}, {"not_checked_out", true}}, std::nullopt,
       "Pull: check out in git first"},
  };
  for (const Case& c : cases) {
    // The repository is read from JSON text, so the field names are tested along with the label.
    const Repository repository = Repository::fromJson(
        JsonReader(json::parse(row("/w/a", c.changes).toStdString())));
    EXPECT_EQ(actionLabel(repository, c.primary), c.expected) << c.name;
  }
}

// The first row has diverged and so has no primary action. The second is a production repository
// with a commit to push, where a click has to ask first.
TEST(RepositoryRow, ShowsTheBranchAndRunsItsPrimaryActionOnClick) {
  ViewWorld world({row("/w/a", {{"ahead", 2}, {"behind", 3}, {"diverged", true}, {"dirty", true}}),
                   row("/w/b", {{"ahead", 1}, {"production", true}, {"name", "prod"}})});
  const QList<Repository> rows = world.model().repositories();
  // Rows are declared after the world, so they are destroyed before the model they use.
  RepositoryRow plain(world.model(), rows.at(0));
  EXPECT_EQ(visibleText(plain, "name"), "r");
  EXPECT_EQ(visibleText(plain, "production"), "<none>");
  EXPECT_EQ(visibleText(plain, "counts"), "2 \u2191 3 \u2193");
  EXPECT_EQ(visibleText(plain, "branch"), "main");
  EXPECT_EQ(visibleText(plain, "actionLabel"), "Diverged \u00b7 resolve in git");
  EXPECT_EQ(visibleText(plain, "dirty"), "Uncommitted changes");
  EXPECT_EQ(visibleText(plain, "notCheckedOut"), "<none>");
  EXPECT_EQ(visibleText(plain, "path"), "/w/a");
  // No one-click action: the label does not react.
  ASSERT_EQ(plain.findChild<QAbstractButton*>("rowButton"), nullptr);
  // Without an action the clickable area is named "rowLabel" instead of "rowButton". Clicking it
  // must start nothing.
  plain.findChild<QAbstractButton*>("rowLabel")->click();
  EXPECT_FALSE(world.model().isBusy());

  RepositoryRow production(world.model(), rows.at(1));
  EXPECT_EQ(visibleText(production, "production"), "PRODUCTION");
  EXPECT_EQ(visibleText(production, "actionLabel"), "Push");
  production.findChild<QAbstractButton*>("rowButton")->click();
  // Asserted because the next line reads the prompt's content.
  ASSERT_TRUE(world.model().actionPrompt().has_value());
  EXPECT_EQ(world.model().actionPrompt()->verb, "push");
}

// The counterpart to the production row: the same push without the production mark runs on the
// click and opens no prompt.
TEST(RepositoryRow, ClickRunsAnUnconfirmedActionAtOnce) {
  ViewWorld world({row("/w/a", {{"ahead", 1}})});
  RepositoryRow shown(world.model(), world.model().repositories().at(0));
  shown.findChild<QAbstractButton*>("rowButton")->click();
  EXPECT_TRUE(world.model().isBusy());
  EXPECT_FALSE(world.model().actionPrompt().has_value());
  // Lets the started push end before the row and the world are taken down.
  EXPECT_TRUE(world.settle());
}

TEST(RepositoryRow, DetachedBranchReadsDetachedHeadAndOffersNoMenu) {
  Configuration configuration = allSwitchesOn();
  // With every switch on and publishing allowed after a question, the missing menu can only come
  // from the detached HEAD and not from the configuration.
  configuration.safetyDefaults.publish = PublishPolicy::Ask;
  ViewWorld world({row("/w/a", {{"detached", true}, {"no_upstream", true}})}, json::array(),
                  configuration);
  RepositoryRow shown(world.model(), world.model().repositories().at(0));
  EXPECT_EQ(visibleText(shown, "branch"), "Detached HEAD");
  EXPECT_EQ(visibleText(shown, "actionLabel"), "Not on a branch");
  EXPECT_EQ(visibleChild(&shown, "more"), nullptr);
}

TEST(RepositoryRow, MoreMenuListsTheSwitchedOnActionsInOrder) {
  // All three rows have the same switches and differ only in their state: behind, behind with
  // uncommitted changes, and level.
  ViewWorld world({row("/w/a", {{"behind", 1}}), row("/w/b", {{"behind", 1}, {"dirty", true}}),
                   row("/w/c")},
                  json::array(), allSwitchesOn());
  const QList<Repository> rows = world.model().repositories();
  RepositoryRow behind(world.model(), rows.at(0));
  EXPECT_EQ(entries(behind), (QStringList{"Push tags on pushed commits", "Pull with rebase",
                                          "Rewrite remote history…", "Delete remote branch…"}));
  // Uncommitted changes rule out a rebase only for now, so the entry stays and is disabled. With
  // nothing to pull, as in the third row, it is left out.
  RepositoryRow dirty(world.model(), rows.at(1));
  EXPECT_EQ(entries(dirty), (QStringList{"Push tags on pushed commits",
                                         "Pull with rebase (disabled)", "Rewrite remote history…",
                                         "Delete remote branch…"}));
  RepositoryRow level(world.model(), rows.at(2));
  EXPECT_EQ(entries(level).size(), 3);  // nothing to rebase onto

  // Index 2 is the rewrite entry only while the rebase entry stands before it. In the level row
  // the same index would be the delete entry.
  behind.findChild<QToolButton*>("more")->menu()->actions().at(2)->trigger();
  ASSERT_TRUE(world.model().actionPrompt().has_value());
  EXPECT_EQ(world.model().actionPrompt()->verb, "rewrite");
}

TEST(RepositoryRow, MoreIsOfferedOnlyWhenItsMenuHoldsAnAction) {
  // Only pull with rebase is on: a branch with nothing to pull has no
  // further action, production or not, and one that is behind has one.
  Configuration configuration({"/w"}, {}, 60);
  configuration.safetyDefaults.pullRebase = true;
  // The production row is also one commit ahead. Its push belongs to the row's own button, so it
  // must not bring up the menu.
  ViewWorld world({row("/w/a"), row("/w/p", {{"production", true}, {"ahead", 1}}),
                   row("/w/b", {{"behind", 2}})},
                  json::array(), configuration);
  const QList<Repository> rows = world.model().repositories();
  for (int index : {0, 1}) {
    RepositoryRow shown(world.model(), rows.at(index));
    EXPECT_EQ(visibleChild(&shown, "more"), nullptr) << rows.at(index).path.toStdString();
  }
  RepositoryRow behind(world.model(), rows.at(2));
  // Asserted because entries would follow a null pointer if the button were missing.
  ASSERT_NE(visibleChild(&behind, "more"), nullptr);
  EXPECT_EQ(entries(behind), QStringList{"Pull with rebase"});
}

// Covers the three cases: missing worktrees with a token, missing worktrees without one, and an
// empty list.
TEST(RepositoryRow, MissingWorktreesLineAndItsCleanUpButton) {
  ViewWorld world({row("/w/a", {{"missing_worktrees", {"/w/gone1", "/w/gone2"}},
                                {"prune_token", "tok"}}),
                   row("/w/b", {{"missing_worktrees", {"/w/gone3"}}}),
                   row("/w/c", {{"missing_worktrees", json::array()}})});
  const QList<Repository> rows = world.model().repositories();
  RepositoryRow withToken(world.model(), rows.at(0));
  EXPECT_EQ(visibleText(withToken, "missingWorktrees"),
            "2 worktrees point to folders that no longer exist");
  // Cleaning up never runs straight from the click. It opens a prompt, even though this is not a
  // production repository.
  withToken.findChild<QPushButton*>("pruneWorktrees")->click();
  ASSERT_TRUE(world.model().actionPrompt().has_value());
  EXPECT_EQ(world.model().actionPrompt()->verb, "prune-worktrees");

  RepositoryRow withoutToken(world.model(), rows.at(1));
  EXPECT_EQ(visibleText(withoutToken, "missingWorktrees"),
            "1 worktrees point to folders that no longer exist");
  // Without a prune token the line still reports the missing folder, but there is nothing to run
  // the clean-up with, so the button is disabled.
  EXPECT_FALSE(withoutToken.findChild<QPushButton*>("pruneWorktrees")->isEnabled());
  // An empty list counts as no missing worktrees, and the line is not shown.
  RepositoryRow none(world.model(), rows.at(2));
  EXPECT_EQ(visibleChild(&none, "missingWorktrees"), nullptr);
}

TEST(RepositoryRow, BlockedControlsStayShownButDisabled) {
  // This problem report is what makes the model stale. It concerns a path that has no row here,
  // yet it blocks the controls of /w/a.
  const QByteArray stale = R"([{"path":"/w/x","error":"cannot read"}])";
  ViewWorld world({row("/w/a", {{"ahead", 1}, {"missing_worktrees", {"/w/gone"}},
                                {"prune_token", "tok"}})},
                  json::array({candidate("/w/a", "main")}), allSwitchesOn(), stale);
  // Makes sure the controls below are disabled for this reason.
  ASSERT_TRUE(world.model().isStale());
  RepositoryRow shown(world.model(), world.model().repositories().at(0));
  EXPECT_FALSE(shown.findChild<QAbstractButton*>("rowButton")->isEnabled());
  // visibleChild returns null for a hidden button, so this line also proves that the button is
  // still on show. findChild would find a hidden one too.
  EXPECT_FALSE(visibleChild(&shown, "more")->isEnabled());
  EXPECT_FALSE(shown.findChild<QPushButton*>("pruneWorktrees")->isEnabled());

  // During a refresh the row still takes clicks: a confirmation opens at
  // once, a click that runs at once waits. Once one waits, nothing more can.
  world.scans({row("/w/a", {{"ahead", 1}, {"missing_worktrees", {"/w/gone"}},
                            {"prune_token", "tok"}})});
  // The first rescan is waited for and replaces the stale state with a good one. The second is
  // left running, so the row is looked at in the middle of a refresh that began from good data.
  world.model().rescan();
  ASSERT_TRUE(world.settle());
  world.model().rescan();
  ASSERT_TRUE(world.model().isRefreshing());
  // The same row object as before, with no call to update it: it follows the model's state by
  // itself.
  EXPECT_TRUE(shown.findChild<QAbstractButton*>("rowButton")->isEnabled());
  EXPECT_TRUE(visibleChild(&shown, "more")->isEnabled());
  EXPECT_TRUE(shown.findChild<QPushButton*>("pruneWorktrees")->isEnabled());
  EXPECT_TRUE(world.settle());
}

TEST(RepositoryRow, AClickDuringARefreshOpensItsPromptAtOnceOrWaitsOnItsRow) {
  // Neither repository is a production one, so a push on either would run without a prompt.
  ViewWorld world({row("/w/a", {{"ahead", 1}}),
                   row("/w/b", {{"ahead", 1}, {"missing_worktrees", {"/w/gone"}},
                                {"prune_token", "tok"}})});
  RepositoryRow a(world.model(), world.model().repositories().at(0));
  RepositoryRow b(world.model(), world.model().repositories().at(1));
  // The scan is not waited for, so everything up to the settle below happens during the refresh.
  world.model().rescan();
  ASSERT_TRUE(world.model().isRefreshing());
  // A prompt only asks, so it can open during the scan and does not take the waiting slot.
  b.findChild<QPushButton*>("pruneWorktrees")->click();
  ASSERT_TRUE(world.model().actionPrompt().has_value());
  EXPECT_EQ(world.model().actionPrompt()->verb, "prune-worktrees");
  // The prompt has to go before the next click, which is meant to meet a refresh and nothing else.
  world.model().dismissActionPrompt();

  // This push needs no confirmation and would run at once, so it has to wait for the scan. Only
  // the clicked row says so, and the other keeps its "Push" label.
  a.findChild<QAbstractButton*>("rowButton")->click();
  EXPECT_EQ(visibleText(a, "actionLabel"), "Waits for the scan to end");
  EXPECT_EQ(visibleText(b, "actionLabel"), "Push");
  // The one waiting slot is taken: every row's controls look disabled.
  for (const RepositoryRow* shown : {&a, &b}) {
    EXPECT_FALSE(shown->findChild<QAbstractButton*>("rowButton")->isEnabled());
  }
  // The same button opened a prompt a moment ago. With the slot taken it is blocked as well.
  EXPECT_FALSE(b.findChild<QPushButton*>("pruneWorktrees")->isEnabled());
  testing::TempFolder scratch;
  EXPECT_TRUE(MenuScreenshots::picture(a, false, 428).save(picturesFolder(scratch) +
                                                          "/row-waiting.png"));
  // Waits for the scan and also for the push that follows it, after which the slot is free again.
  ASSERT_TRUE(world.settle());
  EXPECT_EQ(visibleText(a, "actionLabel"), "Push");
  EXPECT_TRUE(b.findChild<QAbstractButton*>("rowButton")->isEnabled());
  QStringList acted;
  // Engine runs are numbered from 1. Argument 0 is the verb and argument 3 the repository's path,
  // and value gives an empty string where a call has fewer arguments.
  for (int run = 1; run <= world.harness.engine.runs(); ++run) {
    const QStringList arguments = world.harness.engine.arguments(run);
    if (arguments.value(0) != "scan" && arguments.value(0) != "cleanup-list") {
      acted.append(arguments.value(0) + " " + arguments.value(3));
    }
  }
  // The waiting push ran exactly once. The clean-up did not run at all, because its prompt was
  // dismissed.
  EXPECT_EQ(acted, QStringList{"push /w/a"});
}

TEST(RepositoryRow, ActionErrorIsShownOverTheScanError) {
  ViewWorld world({row("/w/a", {{"ahead", 1}}), row("/w/b", {{"error", "cannot inspect"}})});
  // Makes the push fail with a message of its own, different from the scan's, so the text on the
  // row tells which error won.
  world.harness.answer("push", 1, R"({"error":"remote refused"})" "\n", 1);
  RepositoryRow failing(world.model(), world.model().repositories().at(0));
  RepositoryRow broken(world.model(), world.model().repositories().at(1));
  EXPECT_EQ(visibleText(failing, "error"), "<none>");
  EXPECT_EQ(visibleText(broken, "error"), "cannot inspect");

  // The scan after the push reports an error for /w/a too, so that row has both errors at the same
  // time. Without this the test could not tell which goes first.
  world.scans({row("/w/a", {{"ahead", 1}, {"error", "cannot inspect"}}), row("/w/b")});
  failing.findChild<QAbstractButton*>("rowButton")->click();
  ASSERT_TRUE(world.settle());
  // The scan error has to be in the model before the row is updated from it, or the row would have
  // only the push error to show.
  ASSERT_TRUE(testing::waitUntil([&] { return world.model().repositories().at(0).error.has_value(); }));
  // Hands the row its newly scanned repository. If the scan error came first, the text would now
  // be "cannot inspect".
  failing.setRepository(world.model().repositories().at(0));
  EXPECT_EQ(visibleText(failing, "error"), "remote refused");
}

TEST(RepositoryRow, CleanupSuggestionsShowOnEveryRowOfTheCandidatesRepository) {
  // The last argument of the second row makes it a worktree of /w/a, so its candidate concerns
  // both rows. The candidate for /w/z matches no row.
  ViewWorld world({row("/w/a", {}, "main"), row("/w/a-topic", {}, "topic", "/w/a"),
                   row("/w/b", {}, "main")},
                  json::array({candidate("/w/a-topic", "topic"), candidate("/w/z", "main")}));
  const QList<Repository> rows = world.model().repositories();
  // Both candidates have to be in the model, or the missing suggestion on /w/b would prove
  // nothing.
  ASSERT_EQ(world.model().cleanupCandidates().size(), 2);
  RepositoryRow main(world.model(), rows.at(0));
  RepositoryRow topic(world.model(), rows.at(1));
  RepositoryRow other(world.model(), rows.at(2));
  EXPECT_NE(visibleChild(&main, "cleanupSuggestions"), nullptr);
  EXPECT_NE(visibleChild(&topic, "cleanupSuggestions"), nullptr);
  EXPECT_EQ(visibleChild(&other, "cleanupSuggestions"), nullptr);

  visibleChild<QPushButton>(&main, "cleanupSuggestions")->click();
  // The selection is the repository's path, /w/a, although the candidate itself is the worktree
  // /w/a-topic.
  EXPECT_EQ(world.model().cleanupSelection(), std::optional<QString>("/w/a"));
}

// Follows the pointer from the row to the preview and away again. The preview is a separate
// window, so the pointer can leave the row before it reaches the preview, and the close delay
// bridges that gap.
TEST(RepositoryRow, PreviewOpensOnHoverAndClosesAfterTheDelay) {
  ViewWorld world({row("/w/a", kTwoFileCommit), row("/w/b")});
  RepositoryRow shown(world.model(), world.model().repositories().at(0));
  showAside(shown);
  hover(shown, true);
  ASSERT_TRUE(shown.showingPreview());
  EXPECT_TRUE(shown.preview()->isVisible());
  EXPECT_EQ(previewLines(*shown.preview()),
            (QStringList{"Waiting on main", "abc1234  Fix the parser", "src/a.cpp", "src/b.cpp"}));

  // Into the popover within the delay: it stays open.
  hover(shown, false);
  // Reaching the preview has to cancel the close that began when the pointer left the row.
  hoverPreview(shown, true);
  // Watches for longer than the close delay, so a close that was put off but not cancelled would
  // show up here.
  EXPECT_TRUE(testing::holdsFor([&] { return shown.showingPreview(); },
                                "the hovered preview to stay open, well past the close delay",
                                testing::kWellPastTheCloseDelay));
  hoverPreview(shown, false);
  // Leaving does not close it at once: right after the pointer has gone the preview is still
  // there.
  EXPECT_TRUE(shown.showingPreview());
  EXPECT_TRUE(testing::waitUntil([&] { return !shown.showingPreview(); }, "the preview to close after the delay"));
  EXPECT_FALSE(shown.preview()->isVisible());

  // Nothing opens while a confirmation is on show.
  world.model().setActionPrompt(ActionPrompt{"push", world.model().repositories().at(0), {}});
  // The row has commits and opened its preview on the same call before, so only the prompt can
  // hold it back now.
  hover(shown, true);
  EXPECT_FALSE(shown.showingPreview());
}

// The two hover calls come in the opposite order from the test above: the preview is entered first
// and the row is left second. Leaving the row must then not start the close delay.
TEST(RepositoryRow, PreviewStaysOpenWhenThePointerReachesItBeforeTheRowHearsItLeave) {
  ViewWorld world({row("/w/a", kTwoFileCommit)});
  RepositoryRow shown(world.model(), world.model().repositories().at(0));
  showAside(shown);
  hover(shown, true);
  ASSERT_TRUE(shown.showingPreview());
  hoverPreview(shown, true);
  hover(shown, false);
  // closingPreview tells whether the close delay is running, so a wrong start is seen at once,
  // without waiting for the preview to go.
  EXPECT_FALSE(shown.closingPreview()) << "the preview closes under the pointer";
  EXPECT_TRUE(shown.preview()->isVisible());
  hoverPreview(shown, false);
  // Now the pointer is over neither the row nor the preview, and the delay starts.
  EXPECT_TRUE(shown.closingPreview());
  EXPECT_TRUE(testing::waitUntil([&] { return !shown.showingPreview(); }, "the preview to close"));
}

TEST(RepositoryRow, PreviewStaysShutWithoutCommitsAndClosesOnClick) {
  ViewWorld world({row("/w/a", kTwoFileCommit), row("/w/b")});
  RepositoryRow empty(world.model(), world.model().repositories().at(1));
  showAside(empty);
  // The row hears the same hover as one with commits, but there is nothing to list.
  hover(empty, true);
  EXPECT_FALSE(empty.showingPreview());

  RepositoryRow waiting(world.model(), world.model().repositories().at(0));
  showAside(waiting);
  hover(waiting, true);
  ASSERT_TRUE(waiting.showingPreview());
  // The click also starts the push. The preview has to be gone when the click returns, not after
  // the close delay.
  waiting.findChild<QAbstractButton*>("rowButton")->click();
  EXPECT_FALSE(waiting.showingPreview());
  EXPECT_TRUE(world.settle());
}

TEST(RepositoryRow, ANameWithALineBreakOrADirectionOverrideShowsOnOneLineAsItIs) {
  using testing::kReversedName;
  using testing::kReversedNameShown;
  // The reversed name is used as name, branch and folder, so all three labels of that row are
  // tested. The plain row gives the height to compare with.
  ViewWorld world({row("/w/plain"),
                   row("/w/line", {{"name", testing::kLineBreakName.toStdString()}}),
                   row("/w/" + kReversedName.toUtf8(), {{"name", kReversedName.toStdString()}},
                       kReversedName.toUtf8())});
  const QList<Repository> rows = world.model().repositories();
  // Names like these have to survive the way through JSON into the model, and the rows below are
  // read by index.
  ASSERT_EQ(rows.size(), 3);
  RepositoryRow plain(world.model(), rows.at(0));
  RepositoryRow broken(world.model(), rows.at(1));
  RepositoryRow reversed(world.model(), rows.at(2));
  // The line break is shown as a single space, so the name stays on one line.
  EXPECT_EQ(visibleText(broken, "name"), "line break");
  EXPECT_EQ(broken.sizeHint().height(), plain.sizeHint().height()) << "a line break grows the row";
  EXPECT_EQ(visibleText(reversed, "name"), kReversedNameShown);
  EXPECT_EQ(visibleText(reversed, "branch"), kReversedNameShown);
  EXPECT_EQ(visibleText(reversed, "path"), "/w/" + kReversedNameShown);
  // Looks through every text the row draws, not just the three above, and lists those that would
  // still turn the reading direction.
  EXPECT_EQ(testing::reversing(testing::drawnTexts(reversed)), QStringList());
  testing::TempFolder scratch;
  EXPECT_TRUE(MenuScreenshots::picture(broken, false, 428)
                  .save(picturesFolder(scratch) + "/row-line-break.png"));
  EXPECT_TRUE(MenuScreenshots::picture(reversed, false, 428)
                  .save(picturesFolder(scratch) + "/row-reversed.png"));
}

TEST(RepositoryRow, AShortenedNameShowsWholeInItsTipAsItIs) {
  // Qt takes a tool tip that looks like markup for rich text. Names of that kind have to be
  // prepared for the tip, or parts of them would vanish or change its look.
  for (const QString& markup : testing::kMarkupNames) {
    // The added words make the name too long for a row 260 wide, so it has to be shortened and get
    // a tip.
    const QString name = markup + " of the northwind traders platform services";
    SCOPED_TRACE(name.toStdString());
    ViewWorld world({row("/w/a", {{"name", name.toStdString()}})});
    RepositoryRow shown(world.model(), world.model().repositories().at(0));
    shown.resize(260, shown.sizeHint().height());
    showAside(shown);
    shown.grab();  // a label learns what it shortened when it is drawn
    const QLabel* label = visibleChild<QLabel>(&shown, "name");
    // A label that shows its whole name has no tip, so an empty one means the row was too wide for
    // this test.
    ASSERT_NE(label->toolTip(), "") << "the name was not shortened";
    // Compares what a reader sees and not the raw tip, which may hold escaped characters.
    EXPECT_EQ(testing::toolTipAsShown(label->toolTip()), name);
  }
}

TEST(RepositoryRow, APreviewWrapsAnOverlongBranchSubjectAndPathWithinItsWidth) {
  // None of the three long texts offers a space to wrap at, so the lines have to break in the
  // middle of a word.
  const QByteArray branch(200, 'b');
  const std::string subject(2000, 's');
  const std::string file = "src/" + std::string(300, 'f') + ".cpp";
  ViewWorld world({row(
      "/w/a",
      {{"ahead", 1},
       {"commits", json::array({{{"sha", "abc1234"}, {"subject", subject}, {"files", {file}}}})}},
      branch)});
  RepositoryRow shown(world.model(), world.model().repositories().at(0));
  showAside(shown);
  hover(shown, true);
  ASSERT_TRUE(shown.showingPreview());
  CommitPreview& preview = *shown.preview();
  // The texts get their final width and height only once the shown preview has been laid out, and
  // the checks below measure both.
  testing::waitUntilIdle("the preview to lay out");
  // The texts are complete: the preview may wrap them but not shorten them.
  EXPECT_EQ(previewLines(preview),
            (QStringList{"Waiting on " + branch, "abc1234  " + QString::fromStdString(subject),
                         QString::fromStdString(file)}));
  for (QWidget* text : preview.widget()->findChildren<QWidget*>()) {
    QString whole;
    if (const auto* label = qobject_cast<const QLabel*>(text)) whole = label->text();
    if (const auto* selectable = qobject_cast<const SelectableText*>(text)) {
      whole = selectable->text();
    }
    // Passes over the widgets that only hold others and have no text.
    if (whole.isEmpty()) continue;
    SCOPED_TRACE(text->objectName().toStdString());
    // Places the text in the viewport's coordinates, however deeply it is nested. A text that
    // starts at 12 and is 300 wide has its right edge at 311.
    const QRect drawn(text->mapTo(preview.viewport(), QPoint()), text->size());
    EXPECT_LE(drawn.right(), preview.viewport()->width()) << "past the preview's edge";
    // The edge check alone is not enough, because a widget can lie within the preview and still
    // cut off its own text.
    EXPECT_TRUE(testing::hasRoomForEveryGlyph(*text, whole)) << "cut at the edge";
  }
  testing::TempFolder scratch;
  EXPECT_TRUE(preview.grab().save(picturesFolder(scratch) + "/preview-overlong.png"));
}

}  // namespace
}  // namespace orvane
