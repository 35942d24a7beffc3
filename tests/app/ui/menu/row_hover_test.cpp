// The menu decides which row is hovered from where the pointer is: one row
// at most is tinted and shows its preview, the one under the pointer, also
// after the list scrolled or re-sorted under a still pointer, the window
// closed and opened again, or a sheet came over the rows.

#include "app/ui/menu/row_hover.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <functional>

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
  void start() {
    window.reset();
    world = std::make_unique<ViewWorld>(scanned());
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
    window->popUp(QRect(screen.right() - 30, screen.top(), 24, 24));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    settle();
  }
  void settle() const {
    for (int round = 0; round < 3; ++round) QCoreApplication::processEvents();
  }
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
      {"a push moves the row away and another under the pointer",
       [this] {
         world->scans(scanned(0));
         world->model().rescan();
         ASSERT_TRUE(world->settle());
         settle();
         ASSERT_GT(rowOf(0)->y(), rowOf(kRows - 1)->y()) << "the pushed row did not move";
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
  }
}

}  // namespace
}  // namespace orvane
