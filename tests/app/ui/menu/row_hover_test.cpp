// The menu decides which row is hovered from where the pointer is: one row
// at most is tinted and shows its preview, the one under the pointer, also
// after the list scrolled or re-sorted under a still pointer, the window
// closed and opened again, or a sheet came over the rows.

#include "app/ui/menu/row_hover.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLayout>
#include <QScrollArea>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <functional>

#include "app/core/presentation/menu_presentation.h"
#include "app/ui/menu/action_confirmation.h"
#include "app/ui/menu/commit_preview.h"
#include "app/ui/menu/menu_content.h"
#include "app/ui/menu/menu_window.h"
#include "app/ui/menu/repository_row.h"
#include "app/ui/view_style.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/ui/view_fixture.h"

namespace orvane {
namespace {

using nlohmann::json;
using testing::kWellPastTheCloseDelay;
using testing::row;
using testing::ViewWorld;

constexpr int kRows = 12;

json waiting(int index, bool production = false) {
  return {{"commits", json::array({{{"sha", "c0ffee" + std::to_string(index)},
                                    {"subject", "Change " + std::to_string(index)},
                                    {"files", {"src/file.cpp"}}}})},
          {"ahead", 1},
          {"name", "repo" + std::to_string(index)},
          {"production", production}};
}

QByteArray pathOf(int index) { return "/w/repo" + QByteArray::number(10 + index); }

/// Twelve repositories with a commit waiting each, the third a production
/// one, `pushed` with nothing waiting any more (it goes to the list's end).
QByteArrayList scanned(int pushed = -1) {
  QByteArrayList rows;
  for (int i = 0; i < kRows; ++i) {
    rows.append(i == pushed ? row(pathOf(i), {{"name", "repo" + std::to_string(i)}})
                            : row(pathOf(i), waiting(i, i == 2)));
  }
  return rows;
}

/// The menu in its popup under an anchor at the screen's top right, as
/// beside a tray icon there, with a list longer than the screen.
class RowHoverTest : public ::testing::Test {
 protected:
  void start(const QByteArrayList& rows = scanned()) {
    window.reset();
    world = std::make_unique<ViewWorld>(rows);
    window = std::make_unique<MenuWindow>();
    menu = new MenuContent(world->model(), *world->model().updater(), MenuEnvironment{},
                           std::nullopt, std::nullopt);
    window->layout()->addWidget(menu);
    pointAway();
    open();
    ASSERT_GT(scroll()->verticalScrollBar()->maximum(), 0) << "the list must scroll";
  }
  /// The pointer where no window of these tests is, for the next test too.
  void TearDown() override { pointAway(); }
  void pointAway() const {
    pointAt(QPoint(0, QGuiApplication::primaryScreen()->availableGeometry().bottom()));
  }
  void open() {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    window->popUp(QRect(trayOnTheLeft ? screen.left() + 6 : screen.right() - 30, screen.top(), 24, 24));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), int(testing::patience().count())))
        << "the menu's window never showed";
    settle();
  }
  /// Waits until the menu has done what the last change asked of it.
  void settle() const { testing::waitUntilIdle("the menu to follow the pointer and the model"); }
  QScrollArea* scroll() const { return menu->findChild<QScrollArea*>("listScroll"); }
  QList<RepositoryRow*> rows() const {
    return menu->repositoryList()->findChildren<RepositoryRow*>();
  }
  RepositoryRow* rowOf(int index) const {
    for (RepositoryRow* shown : rows()) {
      if (shown->repository().path == pathOf(index)) return shown;
    }
    ADD_FAILURE() << "no row " << index;
    return nullptr;
  }
  /// Moves the real pointer, as a person's hand does, into the row near its
  /// trailing end (the preview opens beside its leading edge on this screen).
  void pointAt(RepositoryRow* shown) const {
    QTest::mouseMove(shown, QPoint(shown->width() - 30, 12));
  }
  void pointAt(QPoint global) const { QCursor::setPos(global); settle(); }
  /// One turn of the mouse wheel over the list, `notches` down.
  void wheel(int notches) const {
    QWidget* viewport = scroll()->viewport();
    const QPoint global = QCursor::pos();
    QWheelEvent turn(viewport->mapFromGlobal(QPointF(global)), QPointF(global), QPoint(),
                     QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                     false);
    QApplication::sendEvent(viewport, &turn);
    settle();
  }

  /// The row the pointer is over as drawn: inside the menu's shown window,
  /// inside the part of the list that shows, and under no sheet.
  QString rowUnderPointer() const {
    const QPoint pointer = QCursor::pos();
    const QRect viewport(scroll()->viewport()->mapToGlobal(QPoint(0, 0)),
                         scroll()->viewport()->size());
    if (!window->isVisible() || !viewport.contains(pointer)) return {};
    if (testing::visibleChild(menu, "sheetBackdrop")) return {};
    for (RepositoryRow* shown : rows()) {
      if (QRect(shown->mapToGlobal(QPoint(0, 0)), shown->size()).contains(pointer)) {
        return shown->repository().path;
      }
    }
    return {};
  }
  QStringList previewsShown() const {
    QStringList shown;
    for (RepositoryRow* each : rows()) {
      if (each->preview()->isVisible()) shown.append(each->repository().path);
    }
    return shown;
  }
  /// The rows drawn tinted, light or dark: the colour a few points inside
  /// a row's leading edge, against the menu's margin beside it.
  QStringList rowsTinted(bool dark) const {
    const QPalette palette = appearancePalette(dark);
    window->setPalette(palette);
    settle();
    const QImage drawn = window->grab().toImage();
    QStringList tinted;
    for (RepositoryRow* shown : rows()) {
      const QRect visible = shown->visibleRegion().boundingRect();
      if (visible.isEmpty()) continue;
      const QPoint inside(4, visible.center().y());
      const QPoint there = shown->mapTo(window.get(), inside);
      const QColor plain = drawn.pixelColor(QPoint(8, there.y()));
      const QColor tint = mixed(palette.color(QPalette::Highlight), plain, 0.08);
      const QColor colour = drawn.pixelColor(there);
      if (colour == plain) continue;
      const int off = std::abs(colour.red() - tint.red()) +
                      std::abs(colour.green() - tint.green()) +
                      std::abs(colour.blue() - tint.blue());
      EXPECT_LE(off, 6) << shown->repository().path.toStdString() << " is drawn in "
                        << colour.name().toStdString() << ", not " << tint.name().toStdString();
      tinted.append(shown->repository().path);
    }
    return tinted;
  }

  std::unique_ptr<ViewWorld> world;
  std::unique_ptr<MenuWindow> window;
  MenuContent* menu = nullptr;
  /// The tray at the screen's top left: the menu opens there, and the
  /// preview to its right, beyond the list's scroll bar.
  bool trayOnTheLeft = false;
};

TEST_F(RowHoverTest, OnlyTheRowUnderThePointerIsTintedAndShowsItsPreview) {
  enum class After { Now, TheDelay };
  struct Case {
    const char* name;
    std::function<void()> steps;
    /// The row that must be hovered at the end ("" for none); checked
    /// against the row drawn under the pointer, too.
    QByteArray expected;
    After when = After::Now;
  };
  const Case cases[] = {
      {"hovered", [] {}, pathOf(0)},
      {"across rows at a machine's speed",
       [this] {
         for (int i = 1; i <= 4; ++i) pointAt(rowOf(i));
       },
       pathOf(4)},
      {"from the preview onto another row",
       [this] {
         QTest::mouseMove(rowOf(0)->preview());
         ASSERT_TRUE(rowOf(0)->preview()->isVisible()) << "the preview closed under the pointer";
         pointAt(rowOf(3));
       },
       pathOf(3)},
      {"the wheel scrolls another row under the pointer", [this] { wheel(2); },
       "under the pointer"},
      {"scrolled, then onto another row",
       [this] {
         wheel(2);
         pointAt(rowOf(5));
       },
       pathOf(5)},
      {"a push re-sorts the rows once the pointer has left them",
       [this] {
         world->scans(scanned(0));
         world->model().rescan();
         ASSERT_TRUE(world->settle());
         settle();
         ASSERT_EQ(rowOf(0)->y(), 0) << "the pushed row moved under the pointer";
         pointAt(menu->header()->mapToGlobal(QPoint(20, 10)));
         ASSERT_GT(rowOf(0)->y(), rowOf(kRows - 1)->y()) << "the pushed row did not move";
         pointAt(rowOf(1));
       },
       pathOf(1)},
      {"closed, and opened again with the pointer on the tray icon",
       [this] {
         window->hide();
         settle();
         EXPECT_EQ(previewsShown(), QStringList()) << "while closed";
         const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
         pointAt(QPoint(screen.right() - 18, screen.top() + 4));
         open();
       },
       ""},
      {"closed, opened again and onto another row",
       [this] {
         window->hide();
         open();
         pointAt(rowOf(1));
       },
       pathOf(1)},
      {"the typed-name confirmation of a production repository",
       [this] {
         AppModel& model = world->model();
         model.setActionPrompt(ActionPrompt{"push", rowOf(2)->repository(), {}});
         settle();
         ASSERT_NE(testing::visibleChild<ActionConfirmation>(menu, "actionConfirmation"), nullptr);
       },
       ""},
      {"the cleanup selection",
       [this] {
         world->model().setCleanupSelection(QString(pathOf(3)));
         settle();
         ASSERT_NE(testing::visibleChild(menu, "cleanupSelection"), nullptr);
       },
       ""},
      {"the confirmation goes again",
       [this] {
         AppModel& model = world->model();
         model.setActionPrompt(ActionPrompt{"push", rowOf(2)->repository(), {}});
         settle();
         model.dismissActionPrompt();
         settle();
       },
       pathOf(0)},
      {"off the rows onto the header",
       [this] { pointAt(menu->header()->mapToGlobal(QPoint(20, 10))); }, "",
       After::TheDelay},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    if (HasFatalFailure()) return;
    pointAt(rowOf(0));
    ASSERT_EQ(previewsShown(), QStringList{QString(pathOf(0))});
    c.steps();
    if (HasFatalFailure()) return;
    if (c.when == After::TheDelay) {
      testing::waitUntil([&] { return previewsShown().isEmpty(); }, "the preview to close");
    }
    const QString under = rowUnderPointer();
    const QString expected = c.expected == "under the pointer" ? under : QString(c.expected);
    if (c.expected == "under the pointer") {
      EXPECT_NE(expected, QString(pathOf(0))) << "the wheel left the first row under the pointer";
    }
    EXPECT_EQ(under, expected) << "the pointer is not where the case puts it";
    const QStringList only = expected.isEmpty() ? QStringList() : QStringList{expected};
    EXPECT_EQ(previewsShown(), only);
    for (bool dark : {false, true}) EXPECT_EQ(rowsTinted(dark), only) << (dark ? "dark" : "light");
    if (!only.isEmpty()) {
      EXPECT_TRUE(testing::holdsFor([&] { return previewsShown() == only; },
                                    "the preview under the pointer to stay open, well past the row's close delay",
                                    kWellPastTheCloseDelay));
    }
  }
}

/// The first row with `count` commits waiting, each with two files.
QByteArrayList withLongPreview(int count) {
  QByteArrayList rows = scanned();
  json commits = json::array();
  for (int i = 0; i < count; ++i) {
    commits.push_back({{"sha", "c" + std::to_string(i)},
                       {"subject", "Change " + std::to_string(i)},
                       {"files", {"src/a.cpp", "src/b.cpp"}}});
  }
  rows[0] = row(pathOf(0), {{"commits", commits}, {"ahead", count}, {"name", "repo0"}});
  return rows;
}

/// The widget of `window` under `where` (window coordinates), as the
/// pointer finds it; a press goes to it, and so does the release after it.
QWidget* under(QWidget& window, QPoint where) {
  QWidget* found = window.childAt(where);
  return found ? found : &window;
}
QPoint inside(QWidget& window, QWidget* widget, QPoint where) {
  return widget->mapFrom(&window, where);
}

/// What the engine was asked to do, verb and worktree, in order.
QStringList actions(const ViewWorld& world) {
  QStringList acted;
  for (int run = 1; run <= world.harness.engine.runs(); ++run) {
    const QStringList arguments = world.harness.engine.arguments(run);
    if (arguments.value(0) != "scan" && arguments.value(0) != "cleanup-list") {
      acted.append(arguments.value(0) + " " + arguments.value(3));
    }
  }
  return acted;
}

TEST_F(RowHoverTest, AShortenedNameOrPathShowsWholeInATipWhileTheRowKeepsItsPreview) {
  const std::string name = "<b>deployment-orchestration-service-for-the-northwind-platform-team";
  const QByteArray path = "/w/clients/northwind-traders/platform-services/internal-tools/"
                          "release-engineering/deployment-orchestration-service";
  QByteArrayList rows = scanned();
  json changes = waiting(0);
  changes["name"] = name;
  rows[0] = row(path, changes);
  start(rows);
  RepositoryRow* shown = nullptr;
  for (RepositoryRow* each : this->rows()) {
    if (each->repository().path == path) shown = each;
  }
  ASSERT_NE(shown, nullptr);
  scroll()->ensureWidgetVisible(shown);
  settle();
  for (const auto& [label, whole] : {std::pair{"name", QString::fromStdString(name)},
                                     std::pair{"path", QString(path)}}) {
    SCOPED_TRACE(label);
    QWidget* text = testing::visibleChild(shown, label);
    ASSERT_NE(text, nullptr);
    QTest::mouseMove(text, QPoint(20, text->height() / 2));
    testing::waitUntil(
        [&] { return QToolTip::isVisible() && testing::toolTipAsShown(QToolTip::text()) == whole; },
        "the tip of the whole text");
    EXPECT_EQ(rowUnderPointer(), QString(path));
    EXPECT_EQ(previewsShown(), QStringList{QString(path)}) << "the tip took the row's preview";
  }
  // Off the shortened texts, the tip goes.
  QTest::mouseMove(shown, QPoint(shown->width() - 30, 12));
  testing::waitUntil([] { return !QToolTip::isVisible(); }, "the tip to go");
  EXPECT_EQ(previewsShown(), QStringList{QString(path)});
}

TEST_F(RowHoverTest, RowsKeepTheirOrderWhileThePointerIsOverTheList) {
  start();
  if (HasFatalFailure()) return;
  const QList<RepositoryRow*> before = menu->rows();
  pointAt(rowOf(4));
  // A push elsewhere: the first row has nothing waiting any more, the fourth is gone.
  QByteArrayList after = scanned(0);
  after.removeAt(3);
  world->scans(after);
  world->model().rescan();
  ASSERT_TRUE(world->settle());
  settle();
  EXPECT_TRUE(menu->isHoldingOrder());
  EXPECT_EQ(menu->rows(), before) << "a row moved under the pointer";
  EXPECT_EQ(rowOf(0)->y(), 0);
  // The gone branch keeps its place, but takes no click.
  RepositoryRow* gone = rowOf(3);
  ASSERT_NE(gone, nullptr) << "the row of the gone branch left at once";
  EXPECT_TRUE(gone->isGone());
  EXPECT_FALSE(gone->findChild<QAbstractButton*>("rowButton")->isEnabled());

  pointAt(menu->header()->mapToGlobal(QPoint(20, 10)));
  EXPECT_FALSE(menu->isHoldingOrder());
  QStringList order;
  for (const RepositoryRow* shown : menu->rows()) order.append(shown->repository().path);
  QStringList expected;
  for (int i : {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 0}) expected.append(QString(pathOf(i)));
  EXPECT_EQ(order, expected);
}

/// The commits a row shows waiting to be pushed, as its counts read.
qint64 shownAhead(const RepositoryRow& shown) {
  const QString counts = testing::visibleText(shown, "counts");
  return counts.contains(u'\u2191') ? counts.section(u' ', 0, 0).toLongLong() : 0;
}

TEST_F(RowHoverTest, RowsHeldUnderThePointerShowWhatTheRefreshSaid) {
  start();
  if (HasFatalFailure()) return;
  const QList<RepositoryRow*> before = menu->rows();
  pointAt(rowOf(4));
  // The keyboard is on the row whose branch goes.
  auto* chosen = rowOf(3)->findChild<QAbstractButton*>("rowButton");
  chosen->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(window->focusWidget(), chosen);
  // The first was pushed, the fourth branch is gone (cleaned up, or its
  // repository left out), and the sixth has two more commits waiting.
  QByteArrayList after = scanned(0);
  json more = waiting(5);
  more["ahead"] = 3;
  after[5] = row(pathOf(5), more);
  after.removeAt(3);
  world->scans(after);
  world->model().rescan();
  ASSERT_TRUE(world->settle());
  RepositoryRow* gone = rowOf(3);
  ASSERT_NE(gone, nullptr) << "the row of the gone branch left at once";
  testing::waitUntil([&] { return !gone->isEnabled(); }, "the gone branch's row to be disabled");
  ASSERT_TRUE(menu->isHoldingOrder());
  EXPECT_EQ(menu->rows(), before) << "a row moved under the pointer";

  // It lets go of the keyboard, which no other row takes unasked.
  EXPECT_EQ(window->focusWidget(), nullptr);
  EXPECT_EQ(testing::visibleText(*gone, "actionLabel"), "No longer listed");
  EXPECT_EQ(testing::visibleText(*gone, "counts"), "<none>");
  EXPECT_EQ(testing::visibleText(*rowOf(0), "counts"), "<none>");
  EXPECT_EQ(testing::visibleText(*rowOf(0), "actionLabel"), "Up to date");
  EXPECT_EQ(testing::visibleText(*rowOf(5), "counts"), "3 \u2191");
  // What the rows show adds up to what the header says.
  qint64 shown = 0;
  for (const RepositoryRow* each : menu->rows()) shown += shownAhead(*each);
  EXPECT_EQ(shown, world->model().totalCommits());
  EXPECT_EQ(testing::visibleText(*menu->header(), "summary"),
            MenuPresentation::waitingSummary(shown));

  // Under the pointer, the gone row neither tints nor opens its preview.
  pointAt(gone);
  testing::waitUntil([&] { return rowUnderPointer() == QString(pathOf(3)); },
                     "the pointer to be over the gone row");
  EXPECT_FALSE(rowsTinted(false).contains(QString(pathOf(3))));
  EXPECT_FALSE(gone->showingPreview());
}

TEST_F(RowHoverTest, TheMenuClosingAppliesTheOrderThePointerKept) {
  start();
  if (HasFatalFailure()) return;
  pointAt(rowOf(4));
  world->scans(scanned(0));
  world->model().rescan();
  ASSERT_TRUE(world->settle());
  settle();
  ASSERT_EQ(rowOf(0)->y(), 0);
  window->hide();
  settle();
  EXPECT_EQ(menu->rows().constLast()->repository().path, QString(pathOf(0)));
}

TEST_F(RowHoverTest, ASecondClickWhereTheFirstWasActsOnTheSameRow) {
  start();
  if (HasFatalFailure()) return;
  pointAt(rowOf(0));
  const QPoint where = window->mapFromGlobal(QCursor::pos());
  // The first click pushes the first row; the refresh after it finds it pushed.
  world->scans(scanned(0));
  QWidget* first = under(*window, where);
  QTest::mouseClick(first, Qt::LeftButton, {}, inside(*window, first, where));
  ASSERT_TRUE(world->settle());
  settle();
  // The second click, at the same place, finds the same row, with nothing to push.
  QWidget* second = under(*window, where);
  QTest::mouseClick(second, Qt::LeftButton, {}, inside(*window, second, where));
  ASSERT_TRUE(world->settle());
  EXPECT_EQ(actions(*world), QStringList{"push " + QString(pathOf(0))});
}

TEST_F(RowHoverTest, AClickActsOnTheRowUnderThePointerWhenThePressBegan) {
  start();
  if (HasFatalFailure()) return;
  pointAt(rowOf(1));
  const QPoint where = window->mapFromGlobal(QCursor::pos());
  QWidget* pressed = under(*window, where);
  QTest::mousePress(pressed, Qt::LeftButton, {}, inside(*window, pressed, where));
  // A refresh ends while the button is held down: the first row was pushed elsewhere.
  world->scans(scanned(0));
  world->model().rescan();
  ASSERT_TRUE(world->settle());
  settle();
  QTest::mouseRelease(pressed, Qt::LeftButton, {}, inside(*window, pressed, where));
  ASSERT_TRUE(world->settle());
  EXPECT_EQ(actions(*world), QStringList{"push " + QString(pathOf(1))});
}

/// The pointer's events while the menu is a popup all reach the popup, also
/// over a preview beside it, as the desktop sends them.
void sendToPopup(QWidget& popup, QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
  const QPointF local = popup.mapFromGlobal(QPointF(global));
  const Qt::MouseButton button =
      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, local, local, QPointF(global), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(&popup, &event);
}

TEST_F(RowHoverTest, ThePreviewStaysOpenUnderThePointerAndScrollsWithTheWheelAndItsBar) {
  start(withLongPreview(60));
  if (HasFatalFailure()) return;
  RepositoryRow* first = rowOf(0);
  pointAt(first);
  CommitPreview* preview = first->shownPreview();
  ASSERT_NE(preview, nullptr);
  // Onto the preview, as a hand moves: it stays open past the row's delay.
  QTest::mouseMove(preview, QPoint(preview->width() / 2, 40));
  ASSERT_TRUE(testing::holdsFor([&] { return preview->isVisible(); },
                                "the preview under the pointer to stay open, well past the row's close delay",
                                kWellPastTheCloseDelay));
  EXPECT_EQ(first->shownPreview(), preview);

  // The wheel over it scrolls it, and the menu stays open.
  QScrollBar* bar = preview->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0) << "the preview must scroll";
  const QPoint over = QCursor::pos();
  QWheelEvent turn(window->mapFromGlobal(QPointF(over)), QPointF(over), QPoint(), QPoint(0, -120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(window.get(), &turn);
  EXPECT_GT(bar->value(), 0);

  // Its scroll bar's handle dragged down: the menu stays open.
  const int before = bar->value();
  const QPoint handle = bar->mapToGlobal(QPoint(bar->width() / 2, bar->height() / 8));
  QTest::mouseMove(bar, bar->mapFromGlobal(handle));
  sendToPopup(*window, QEvent::MouseButtonPress, handle, Qt::LeftButton);
  sendToPopup(*window, QEvent::MouseMove, handle + QPoint(0, 60), Qt::LeftButton);
  sendToPopup(*window, QEvent::MouseButtonRelease, handle + QPoint(0, 60), Qt::NoButton);
  settle();
  EXPECT_GT(bar->value(), before);
  EXPECT_TRUE(window->isVisible()) << "a press on the preview closed the menu";
  EXPECT_TRUE(preview->isVisible());

  // Off the preview and away: it closes after the delay.
  pointAt(menu->header()->mapToGlobal(QPoint(20, 10)));
  testing::waitUntil([&] { return !preview->isVisible(); }, "the preview to close");
}

TEST_F(RowHoverTest, ThePreviewStaysOpenAllTheWayFromTheRowToItsScrollBarHoweverSlowTheHand) {
  start(withLongPreview(60));
  if (HasFatalFailure()) return;
  RepositoryRow* first = rowOf(0);
  pointAt(first);
  CommitPreview* preview = first->shownPreview();
  ASSERT_NE(preview, nullptr);
  QScrollBar* bar = preview->verticalScrollBar();
  const QPoint onBar = bar->mapToGlobal(QPoint(bar->width() / 2, bar->height() / 4));
  // The preview stands beside the window, so a hand on its way there
  // crosses the window's own margin, which belongs to no row, then the gap
  // between the two windows, which belongs to neither; a slow hand rests
  // on each for longer than the row's delay.
  const int level = first->mapTo(window.get(), QPoint(0, first->height() - 4)).y();
  const QPoint margin = window->mapToGlobal(QPoint(2, level));
  const QPoint gap((preview->geometry().right() + window->geometry().left()) / 2,
                   (margin.y() + onBar.y()) / 2);
  ASSERT_EQ(QApplication::widgetAt(margin)->window(), window.get()) << "no margin in the window";
  ASSERT_GT(margin.x(), preview->geometry().right()) << "the preview is not beside the margin";
  ASSERT_FALSE(window->geometry().contains(gap)) << "no gap between the preview and the window";
  for (const QPoint& onTheWay : {margin, gap}) {
    QCursor::setPos(onTheWay);
    sendToPopup(*window, QEvent::MouseMove, onTheWay, Qt::NoButton);
    settle();
    ASSERT_EQ(rowUnderPointer(), QString()) << "the way crosses a row";
    testing::waitUntil([&] { return !first->closingPreview(); }, "the row's delay to end");
    ASSERT_TRUE(preview->isVisible()) << "the preview closed with the pointer on its way, at "
                                      << onTheWay.x() << "," << onTheWay.y();
  }

  // Resting on the preview's scroll bar keeps it open.
  QCursor::setPos(onBar);
  sendToPopup(*window, QEvent::MouseMove, onBar, Qt::NoButton);
  settle();
  EXPECT_TRUE(preview->isVisible());
  EXPECT_FALSE(first->closingPreview()) << "the preview closes under the pointer on its bar";
  // A crossing the preview hears itself, as it does outside the popup's
  // grab, changes nothing: where the pointer is decides.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(preview, &leave);
  settle();
  EXPECT_FALSE(first->closingPreview()) << "a leave the preview heard closes it under the pointer";

  // Down the margin beside a row the preview does not reach: the pointer
  // left both, and the preview closes after the delay.
  RepositoryRow* lower = rowOf(6);
  const int besideLower = lower->mapTo(window.get(), QPoint(0, lower->height() / 2)).y();
  const QPoint away = window->mapToGlobal(QPoint(2, besideLower));
  ASSERT_GT(away.y(), preview->geometry().bottom()) << "the preview reaches the lower row";
  QCursor::setPos(away);
  sendToPopup(*window, QEvent::MouseMove, away, Qt::NoButton);
  settle();
  EXPECT_TRUE(first->closingPreview()) << "the pointer away from the preview keeps it open";
  testing::waitUntil([&] { return !preview->isVisible(); }, "the preview to close");
}

TEST_F(RowHoverTest, TheListsScrollBarBesideTheRowIsNoWayToItsPreview) {
  trayOnTheLeft = true;
  start();
  if (HasFatalFailure()) return;
  QScrollBar* bar = scroll()->verticalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  RepositoryRow* first = rowOf(0);
  auto hoverFirst = [&] {
    pointAt(first);
    ASSERT_EQ(previewsShown(), QStringList{QString(pathOf(0))});
    ASSERT_GT(first->shownPreview()->geometry().left(), window->geometry().right())
        << "the preview is not to the right of the menu";
  };
  // As the desktop sends a hand's moves: to what is under the pointer.
  auto moveTo = [&](QPoint global) {
    QTest::mouseMove(window.get(), window->mapFromGlobal(global));
    settle();
  };
  const int level = first->mapToGlobal(QPoint(0, first->height() / 2)).y();
  const int onBar = bar->mapToGlobal(QPoint(bar->width() / 2, 0)).x();

  // The margin beyond the bar, level with the row, is on the way: a hand
  // that crossed the bar and rests there keeps the preview.
  hoverFirst();
  if (HasFatalFailure()) return;
  moveTo(QPoint(onBar, level));
  moveTo(QPoint(window->geometry().right() - 3, level));
  testing::waitUntil([&] { return !first->closingPreview(); }, "the row's delay to end");
  EXPECT_EQ(previewsShown(), QStringList{QString(pathOf(0))}) << "closed on the way to it";

  // The bar, level with the row or beside another row the preview reaches,
  // is the list's own: the preview closes after the row's delay.
  for (const int y : {level, level + 150}) {
    SCOPED_TRACE(y);
    hoverFirst();
    if (HasFatalFailure()) return;
    ASSERT_LT(y, first->shownPreview()->geometry().bottom());
    moveTo(QPoint(onBar, y));
    ASSERT_EQ(QApplication::widgetAt(QCursor::pos()), bar) << "the pointer is not on the bar";
    testing::waitUntil([&] { return previewsShown().isEmpty(); },
                       "the preview to close with the pointer on the list's scroll bar");
  }

  // The wheel there scrolls the list, and opens no preview beside other rows.
  for (int step = 0; step < 5; ++step) {
    const QPoint global = QCursor::pos();
    QWheelEvent turn(bar->mapFromGlobal(QPointF(global)), QPointF(global), QPoint(),
                     QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar, &turn);
    settle();
  }
  EXPECT_GT(bar->value(), 0) << "the wheel on the bar did not scroll the list";
  EXPECT_TRUE(testing::holdsFor([&] { return previewsShown().isEmpty(); },
                                "no preview to open with the pointer on the list's scroll bar",
                                kWellPastTheCloseDelay));
}

}  // namespace
}  // namespace orvane
