// Geometry as drawn: rows keep their right column and their error lines at
// the longest names, the sheets keep their widths and sizes, and the popup,
// its sheets and the commit preview stay inside the screen.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "app/ui/menu/action_confirmation.h"
#include "app/ui/menu/cleanup_selection.h"
#include "app/ui/menu/commit_preview.h"
#include "app/ui/eliding_label.h"
#include "app/ui/menu/menu_content.h"
#include "app/ui/menu/menu_window.h"
#include "app/ui/menu/repository_row.h"
#include "app/ui/view_style.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/ui/view_fixture.h"

namespace orvane {
namespace {

using nlohmann::json;
using testing::candidate;
using testing::kLongBranch;
using testing::kLongPath;
using testing::row;
using testing::ViewWorld;
using testing::visibleChild;

// Long texts, a five-digit count and several marks at once, so that the parts of the row compete
// for its width and the right column is put under pressure.
const json kLongRow = {
    {"name", "deployment-orchestration-service-for-the-northwind-platform"},
    {"ahead", 12345},
    {"behind", 3},
    {"diverged", true},
    {"dirty", true},
    {"error", "fatal: bad revision 'refs/remotes/origin/feature/rework-of-the-release-pipeline-"
              "with-staged-rollouts..HEAD'; the upstream branch of this worktree was deleted "
              "on the remote"}};

const json kCommits = {{"commits", json::array({{{"sha", "abc1234"},
                                                 {"subject", "Fix the parser"},
                                                 {"files", {"src/a.cpp"}}}})},
                       {"ahead", 1}};

QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

QRect globalRect(const QWidget* widget) {
  return {widget->mapToGlobal(QPoint(0, 0)), widget->size()};
}

/// Every shown widget inside `parent` that lies partly outside it, by name.
QStringList outside(const QWidget* parent) {
  QStringList names;
  for (const QWidget* child : parent->findChildren<QWidget*>()) {
    // A hidden widget may hold a position it was never laid out for, and a child that is a window
    // of its own is not placed inside `parent`.
    if (!child->isVisibleTo(parent) || child->isWindow()) continue;
    // Scrolled content is clipped by its viewport, not by the parent.
    bool scrolled = false;
    // The climb stops below `parent`, so a scroll area that holds `parent` itself does not count:
    // the children of a row are still checked although the row sits in the scrolling list.
    for (const QWidget* up = child->parentWidget(); up && up != parent; up = up->parentWidget()) {
      scrolled = scrolled || qobject_cast<const QScrollArea*>(up);
    }
    if (scrolled) continue;
    const QRect area(child->mapTo(parent, QPoint(0, 0)), child->size());
    if (!parent->rect().contains(area)) names << child->objectName() + "@" + child->metaObject()->className();
  }
  return names;
}

/// The menu in its popup, shown under an anchor at the screen's top right,
/// as beside a tray icon there.
class MenuGeometry : public ::testing::Test {
 protected:
  // Sets up the world, then the window with the menu over it, and returns once the popup has its
  // final size. The menu is a bare pointer because adding it to the layout makes the window its
  // owner.
  void open(const QByteArrayList& rows, const json& candidates = json::array()) {
    world = std::make_unique<ViewWorld>(rows, candidates);
    window = std::make_unique<MenuWindow>();
    menu = new MenuContent(world->model(), *world->model().updater(), MenuEnvironment{},
                           std::nullopt, std::nullopt);
    window->layout()->addWidget(menu);
    const QRect screen = available();
    // The pointer away from where the menu opens: a test before may have left
    // it over a row, where it would hold the list's order and hover a row.
    QCursor::setPos(screen.bottomLeft());
    window->popUp(QRect(screen.right() - 30, screen.top(), 24, 24));
    settle("the menu to lay out in its window");
  }
  /// Waits until the menu has applied every change it deferred and its
  /// window has taken the size of what it holds.
  void settle(const std::string& what) const {
    // The order matters: until the deferred changes are applied, the window still has the size
    // that fits its old content, and the wait for equal sizes would end at once.
    testing::waitUntilIdle(what);
    testing::waitUntil([&] { return window->size() == window->sizeHint(); }, what + ": the window's size");
  }
  // Counts the rows as children of the list, an order that need not be the one in which the layout
  // shows them.
  RepositoryRow* rowAt(int index) const {
    return menu->repositoryList()->findChildren<RepositoryRow*>().at(index);
  }
  void expectOnScreen(const QWidget* widget) const {
    EXPECT_TRUE(available().contains(globalRect(widget)))
        << widget->objectName().toStdString() << " at " << ::testing::PrintToString(globalRect(widget));
  }

  // Members are destroyed from the last to the first, so the window goes before the world and
  // takes the menu with it while the model still exists.
  std::unique_ptr<ViewWorld> world;
  std::unique_ptr<MenuWindow> window;
  MenuContent* menu = nullptr;
};

// The name, branch and path give way by eliding. The counts and the action label must keep at
// least the width they ask for, and the error wraps to as many lines as it needs.
TEST_F(MenuGeometry, LongNamesShortenWithinTheRowAndKeepTheRightColumnAndTheError) {
  open({row(kLongPath, kLongRow, kLongBranch), row("/w/b", {{"ahead", 1}})});
  const int viewport = menu->findChild<QScrollArea*>("listScroll")->viewport()->width();
  for (RepositoryRow* shown : menu->repositoryList()->findChildren<RepositoryRow*>()) {
    SCOPED_TRACE(shown->repository().path.toStdString());
    EXPECT_LE(shown->width(), viewport);
    EXPECT_EQ(outside(shown), QStringList());
    for (const char* whole : {"counts", "actionLabel"}) {
      const auto* label = visibleChild<QLabel>(shown, whole);
      ASSERT_NE(label, nullptr) << whole;
      EXPECT_GE(label->width(), label->sizeHint().width()) << whole;
    }
  }
  RepositoryRow* longRow = rowAt(0);
  for (const char* shortened : {"name", "branch", "path"}) {
    const auto* label = visibleChild<ElidingLabel>(longRow, shortened);
    ASSERT_NE(label, nullptr) << shortened;
    // U+2026 is the ellipsis: it proves that the label was really shortened, while text() below
    // still holds the whole name.
    EXPECT_TRUE(label->displayedText().contains(QChar(0x2026))) << shortened;
    EXPECT_EQ(label->height(), label->sizeHint().height()) << "one line: " << shortened;
  }
  EXPECT_EQ(visibleChild<QLabel>(longRow, "name")->text(),
            QString::fromStdString(kLongRow["name"]));
  const auto* error = visibleChild<QLabel>(longRow, "error");
  ASSERT_NE(error, nullptr);
  EXPECT_GE(error->height(), error->heightForWidth(error->width()));
  EXPECT_GT(error->height(), 2 * error->fontMetrics().height());
}

TEST_F(MenuGeometry, ConfirmationIsExactly420WideAndKeepsItsControlsInSight) {
  open({row("/w/a", {{"ahead", 1}}), row(kLongPath, {{"name", "x"}, {"production", true}},
                                         kLongBranch)});
  const QList<Repository> rows = world->model().repositories();
  // The model may list the two in either order, so they are told apart by path.
  const Repository& plain = rows.at(0).path == "/w/a" ? rows.at(0) : rows.at(1);
  const Repository& longOne = rows.at(0).path == "/w/a" ? rows.at(1) : rows.at(0);
  Repository longer = longOne;
  longer.name = QString::fromStdString(kLongRow["name"]);
  longer.upstream = "refs/remotes/origin/" + kLongBranch;
  for (const ActionPrompt& prompt : {ActionPrompt{"push", plain, {}},
                                     ActionPrompt{"delete-remote", longer, {}}}) {
    SCOPED_TRACE(prompt.verb.toStdString());
    world->model().setActionPrompt(prompt);
    settle("the confirmation's sheet");
    auto* sheet = visibleChild<ActionConfirmation>(menu, "actionConfirmation");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->width(), 420);
    EXPECT_EQ(outside(sheet), QStringList());
    // heightForWidth() gives what the wrapped texts need at 420; a lower sheet would cut into its
    // content.
    EXPECT_GE(sheet->height(), sheet->heightForWidth(420));
    EXPECT_NE(visibleChild(sheet, "confirm"), nullptr);
    expectOnScreen(sheet);
    expectOnScreen(window.get());
    world->model().dismissActionPrompt();
  }
}

// Ten reported rows make the menu tall, so a sheet stretched to the menu's height would fail the
// bound of one half below.
TEST_F(MenuGeometry, CleanupSheetTakesTheHeightOfItsContent) {
  QByteArrayList rows{row("/w/a"), row("/w/a-topic", {}, "topic", "/w/a")};
  for (int i = 0; i < 8; ++i) rows.append(row("/w/r" + QByteArray::number(i)));
  open(rows, json::array({candidate("/w/a-topic", "topic", true)}));
  world->model().setCleanupSelection(QString("/w/a"));
  settle("the cleanup sheet");
  auto* sheet = visibleChild<CleanupSelection>(menu, "cleanupSelection");
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->height(), sheet->heightForWidth(sheet->width()));
  EXPECT_LT(sheet->height(), menu->height() / 2);
  const auto* list = sheet->findChild<QScrollArea*>("candidates");
  // The candidates' scroll area is exactly as tall as its content at this width, so nothing has to
  // scroll and no blank room is left.
  EXPECT_EQ(list->height(), list->widget()->heightForWidth(list->width()));
  EXPECT_EQ(outside(sheet), QStringList());
  expectOnScreen(sheet);
  world->model().setCleanupSelection(std::nullopt);
}

// Ordinary word wrap breaks at spaces, so one unbroken word of 150 characters or more runs past
// the edge unless the text may also break inside a word. Three prompts, the cleanup sheet and the
// scan issues are checked for this in turn.
TEST_F(MenuGeometry, WordsLongerThanALineWrapInTheSheetsAndTheScanIssues) {
  // A name, branch, path, upstream and message each of one unbroken word.
  const QByteArray branch(200, 'b');
  const QByteArray path = "/w/" + QByteArray(150, 'p');
  const QByteArray message(2000, 'm');
  const QByteArray overlong =
      row(path,
          {{"name", std::string(150, 'n')},
           {"upstream", "refs/remotes/origin/" + branch.toStdString()},
           {"missing_worktrees", {(path + "-gone").toStdString()}},
           {"prune_token", "t"}},
          branch);
  open({overlong}, json::array({candidate(path, branch, true)}));
  // Copied out of the model, so the prompts keep the same data while the sheets come and go.
  const Repository repository = world->model().repositories().at(0);
  const CleanupCandidate dirty{path, branch, "r", {path + "/" + QByteArray(150, 'f')}, "tok", true};
  for (const ActionPrompt& prompt :
       {ActionPrompt{"delete-remote", repository, {}}, ActionPrompt{"prune-worktrees", repository, {}},
        ActionPrompt{"cleanup", repository, dirty}}) {
    SCOPED_TRACE(prompt.verb.toStdString());
    world->model().setActionPrompt(prompt);
    settle("the confirmation's sheet");
    auto* sheet = visibleChild<ActionConfirmation>(menu, "actionConfirmation");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(testing::cutTexts(*sheet, *sheet), QStringList());
    world->model().dismissActionPrompt();
  }
  world->model().setCleanupSelection(QString(path));
  settle("the cleanup sheet");
  auto* sheet = visibleChild<CleanupSelection>(menu, "cleanupSelection");
  ASSERT_NE(sheet, nullptr);
  ASSERT_EQ(sheet->candidates().size(), 1);
  EXPECT_EQ(testing::cutTexts(*sheet, *sheet), QStringList());
  world->model().setCleanupSelection(std::nullopt);

  // Scan errors in the header, and below the list once there are more.
  QByteArrayList errors;
  // Four errors put three in the header and the fourth below the rows, so both places have to wrap
  // a message of 2000 characters.
  for (int i = 0; i < 4; ++i) {
    errors.append(R"({"path":")" + path + QByteArray::number(i) + R"(","error":")" + message +
                  R"("})");
  }
  world->scans({overlong}, "[" + errors.join(',') + "]");
  world->model().rescan();
  ASSERT_TRUE(world->settle());
  settle("the menu to show the scan's errors");
  ASSERT_EQ(menu->findChildren<QWidget*>("scanIssue").size(), 4);
  EXPECT_EQ(testing::cutTexts(*menu->header(), *menu), QStringList());
  EXPECT_EQ(testing::cutTexts(*menu->repositoryList(), *menu), QStringList());
  // However long the errors, the header leaves the list room for its row.
  const auto* scroll = menu->findChild<QScrollArea*>("listScroll");
  // Three such messages could fill the screen by themselves, so the header must limit its height
  // until one whole row still fits in the list.
  EXPECT_GE(scroll->height(), rowAt(0)->height()) << "the header took the list's room";
  testing::TempFolder scratch;
  EXPECT_TRUE(window->grab().save(testing::picturesFolder(scratch) + "/menu-overlong-errors.png"));
}

TEST_F(MenuGeometry, CommitPreviewOpensInsideTheScreenBesideTheMenu) {
  open({row("/w/a", kCommits)});
  RepositoryRow* shown = rowAt(0);
  // The pointer goes 30 in from the row's right edge and 12 down. Hovering there must open the
  // preview at once, since nothing waits for it.
  QTest::mouseMove(shown, QPoint(shown->width() - 30, 12));
  ASSERT_TRUE(shown->preview()->isVisible());
  expectOnScreen(shown->preview());
  // Over the menu's edge, the preview's scroll bar would be the menu's too.
  EXPECT_FALSE(globalRect(shown->preview()).intersects(window->frameGeometry()))
      << "the preview at " << ::testing::PrintToString(globalRect(shown->preview()))
      << " overlaps the menu at " << ::testing::PrintToString(window->frameGeometry());
}

/// The sections of the menu, top to bottom, overlap nowhere and end inside the window.
void expectStacked(const MenuContent& menu, const QWidget& window) {
  const QWidget* list = menu.findChild<QScrollArea*>("listScroll");
  // The first free y below the sections seen so far. QRect::bottom() is the last line inside a
  // rectangle, hence the 1 added: a header from 0 to 59 gives 60, and the list may start there but
  // not at 59.
  int bottom = 0;
  for (const QWidget* section : std::initializer_list<const QWidget*>{menu.header(), list, menu.footer()}) {
    const QRect area(section->mapTo(&window, QPoint(0, 0)), section->size());
    EXPECT_GE(area.top(), bottom) << section->objectName().toStdString() << " overlaps the section above";
    bottom = area.bottom() + 1;
  }
  EXPECT_LE(bottom, window.height()) << "the footer reaches out of the window";
}

// The window must follow its content down as well as up: first rows go, then an error message
// comes and goes.
TEST_F(MenuGeometry, TheWindowTakesTheHeightOfWhatItHoldsAfterEveryChange) {
  QByteArrayList many;
  for (int i = 0; i < 6; ++i) many.append(row("/w/r" + QByteArray::number(i), {{"ahead", 1}}));
  // open() leaves the pointer away from the list, which would keep its rows in place.
  open(many);
  const int tall = window->height();
  // A cleanup, an error gone: rows go, and the window shrinks with them.
  world->scans({row("/w/r0", {{"ahead", 1}})});
  world->model().rescan();
  ASSERT_TRUE(world->settle());
  // The rows may leave after the model has settled, so their going is waited for before the window
  // is measured.
  ASSERT_TRUE(testing::waitUntil([&] { return menu->rows().size() == 1; }, "the rows to go"));
  settle("the menu to shrink without the rows");
  // Five of the six rows are gone, and 4 * 60 = 240 asks that they took more than 48 each on
  // average.
  EXPECT_LT(window->height(), tall - 4 * 60);
  EXPECT_EQ(window->height(), window->sizeHint().height());
  expectStacked(*menu, *window);

  // An error in the header: the footer stays below the list's last row.
  world->model().setErrorMessage(QString(QStringLiteral("The engine exited without an error "
                                                         "message. ")).repeated(4));
  settle("the header to show the error");
  expectStacked(*menu, *window);
  // The last row must end no lower than the footer begins, so the error has to make the window
  // taller and not push the row under the footer.
  const QWidget* lastRow = menu->rows().constLast();
  EXPECT_LE(lastRow->mapTo(window.get(), QPoint(0, lastRow->height())).y(),
            menu->footer()->mapTo(window.get(), QPoint(0, 0)).y());
  world->model().setErrorMessage(std::nullopt);
  settle("the header without the error");
  EXPECT_EQ(window->height(), window->sizeHint().height());
}

// Closing the window does not dismiss the prompt, which lives in the model. Opened again, the
// window must reach the same height with the sheet still up, and shrink once the prompt goes.
TEST_F(MenuGeometry, ClosedWithASheetUpAndOpenedAgainTheMenuKeepsItsSections) {
  open({row("/w/a", {{"ahead", 1}, {"production", true}, {"name", "prod"}})});
  world->model().setActionPrompt(ActionPrompt{"push", world->model().repositories().at(0), {}});
  settle("the confirmation's sheet");
  const int withSheet = window->height();
  window->hide();
  testing::waitUntilIdle("the menu to close");
  const QRect screen = available();
  window->popUp(QRect(screen.right() - 30, screen.top(), 24, 24));
  settle("the menu to open again");
  EXPECT_EQ(window->height(), withSheet);
  expectStacked(*menu, *window);
  auto* sheet = visibleChild<ActionConfirmation>(menu, "actionConfirmation");
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(outside(window.get()), QStringList());
  world->model().dismissActionPrompt();
  settle("the menu without the sheet");
  EXPECT_LT(window->height(), withSheet);
  expectStacked(*menu, *window);
}

/// Where `widget` lies in `window`.
QRect inWindow(const QWidget* widget, const QWidget& window) {
  return {widget->mapTo(&window, QPoint(0, 0)), widget->size()};
}

// The sheet lies over the menu and needs more height than one row gives, so the window itself must
// grow until at least 16 remain above and below the sheet.
TEST_F(MenuGeometry, AConfirmationTallerThanTheMenuGrowsItsWindowClearOfTheBorder) {
  // One row is less than the sheet needs: the window grows, by enough.
  open({row("/w/a", {{"ahead", 1}, {"production", true}, {"name", "prod"}})});
  const int plain = window->height();
  world->model().setActionPrompt(ActionPrompt{"push", world->model().repositories().at(0), {}});
  auto* sheet = visibleChild<ActionConfirmation>(menu, "actionConfirmation");
  ASSERT_NE(sheet, nullptr);
  testing::waitUntil([&] { return window->height() == window->sizeHint().height(); },
                     "the window to take the sheet's height");
  const QRect placed = inWindow(sheet, *window);
  EXPECT_GE(placed.top(), 16) << "the sheet's top meets the window's border";
  // bottom() is the last line inside the sheet, so a window 400 high with a sheet ending at 383
  // has a gap of 400 - 1 - 383 = 16.
  EXPECT_GE(window->height() - 1 - placed.bottom(), 16)
      << "the sheet's bottom meets the window's border";
  EXPECT_GT(window->height(), plain);
  // Its edge is drawn all round, against the dimmed menu below it.
  testing::TempFolder scratch;
  for (bool dark : {false, true}) {
    window->setPalette(appearancePalette(dark));
    // The image is read at window coordinates, which match its pixels at a device pixel ratio of
    // 1.
    const QImage drawn = window->grab().toImage();
    EXPECT_TRUE(drawn.save(testing::picturesFolder(scratch) + "/one-row-sheet-" +
                           (dark ? "dark" : "light") + ".png"));
    const int x = placed.center().x();
    // One below the sheet lies its edge line, six below it the dimmed menu. Their lightness, on a
    // scale to 255, must differ by 20 so that the line can be seen in both palettes.
    const QColor edge = drawn.pixelColor(x, placed.bottom() + 1);
    const QColor veil = drawn.pixelColor(x, placed.bottom() + 6);
    EXPECT_GE(std::abs(edge.lightness() - veil.lightness()), 20)
        << (dark ? "dark: " : "light: ") << edge.name().toStdString() << " on "
        << veil.name().toStdString();
  }
  world->model().dismissActionPrompt();
}

// The counterpart of the test before: six rows already give the sheet its room and its margin, so
// the height must be the same with and without it.
TEST_F(MenuGeometry, AMenuWithRoomForTheConfirmationKeepsItsHeight) {
  QByteArrayList many;
  for (int i = 0; i < 6; ++i) {
    many.append(row("/w/r" + QByteArray::number(i), {{"ahead", 1}, {"production", true}}));
  }
  open(many);
  const int tall = window->height();
  world->model().setActionPrompt(ActionPrompt{"push", world->model().repositories().at(0), {}});
  const auto* sheet = visibleChild<ActionConfirmation>(menu, "actionConfirmation");
  ASSERT_NE(sheet, nullptr);
  testing::waitUntil([&] { return window->height() == window->sizeHint().height(); },
                     "the window to take its content's height");
  EXPECT_EQ(window->height(), tall);
  EXPECT_GE(window->height() - 1 - inWindow(sheet, *window).bottom(), 16);
  world->model().dismissActionPrompt();
}

// Three hundred rows exceed the screen, so the window is bounded by the room between the icon and
// the far edge of the screen.
TEST_F(MenuGeometry, AMenuTallerThanTheScreenOpensBelowTheTrayIconWithinTheScreen) {
  QByteArrayList many;
  for (int i = 0; i < 300; ++i) many.append(row("/w/r" + QByteArray::number(i)));
  open(many);
  const QRect screen = available();
  const QRect icon(screen.right() - 30, screen.top(), 24, 24);
  const QRect shown = window->geometry();
  EXPECT_GE(shown.top(), icon.bottom() + 1) << "the menu covers the tray icon";
  EXPECT_LE(shown.bottom(), screen.bottom());
  expectStacked(*menu, *window);
  // A tray along the bottom: the menu opens above it.
  window->hide();
  // A height of 24 starting at bottom() - 23 ends exactly on the screen's last line.
  const QRect low(screen.right() - 30, screen.bottom() - 23, 24, 24);
  window->popUp(low);
  settle("the menu to open above the tray");
  EXPECT_LE(window->geometry().bottom(), low.top() - 1) << "the menu covers the tray icon";
  EXPECT_GE(window->geometry().top(), screen.top());
}

// The preview goes 4 to the right of the row, or else 4 to its left, level with the row's top. A
// row at 100 and 428 wide ends at 528, so the preview starts at 532. A row at 1156 leaves less
// than 420 on its right, so the preview starts at 1156 - 4 - 420 = 732.
TEST(PreviewGeometry, BesideTheRowAndInsideTheScreen) {
  const QRect screen(0, 0, 1600, 900);
  struct Case {
    const char* name;
    QRect row;
    QRect available;
    QRect expected;
  };
  // Near the bottom the preview moves up to 900 - 300 = 600. With only 16 free on either side it
  // lies over the row, against the screen's right edge, at 1600 - 420 = 1180. On the narrow screen
  // the left side still has 355 - 4 = 351, and the preview narrows to that.
  const Case cases[] = {
      {"room on the right", QRect(100, 100, 428, 80), screen, QRect(532, 100, 420, 300)},
      {"menu at the right edge", QRect(1156, 40, 428, 80), screen, QRect(732, 40, 420, 300)},
      {"near the bottom", QRect(100, 800, 428, 80), screen, QRect(532, 600, 420, 300)},
      {"no room on either side", QRect(20, 40, 1560, 80), screen, QRect(1180, 40, 420, 300)},
      // A screen of 1600 by 1000 pixels at scale 2: the preview stays beside the row.
      {"a narrow screen", QRect(355, 60, 428, 75), QRect(0, 0, 800, 500),
       QRect(0, 60, 351, 300)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(previewGeometry(c.row, kPreviewSize, c.available), c.expected) << c.name;
  }
}

// The strip fills the gap sideways and has the preview's height, not the row's. From 714 + 420 =
// 1134 to the row at 1152 is 18; from 100 + 428 = 528 to the preview at 532 is 4. Where the two
// overlap there is no gap, and the result is an empty rectangle.
TEST(PreviewGeometry, TheWayFromTheRowToThePreviewIsTheStripBetweenThem) {
  struct Case {
    const char* name;
    QRect row;
    QRect preview;
    QRect expected;
  };
  const Case cases[] = {
      {"preview on the left", QRect(1152, 82, 270, 68), QRect(714, 82, 420, 300),
       QRect(1134, 82, 18, 300)},
      {"preview on the right, moved up", QRect(100, 800, 428, 80), QRect(532, 600, 420, 300),
       QRect(528, 600, 4, 300)},
      {"preview over the row", QRect(100, 100, 428, 80), QRect(400, 100, 420, 300), QRect()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wayToPreview(c.row, c.preview), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace orvane
