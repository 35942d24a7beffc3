// The menu with the keyboard: no control has it unseen, Tab goes header →
// rows → footer and shows where it is, and a sheet keeps it while it is up.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "app/ui/menu/action_confirmation.h"
#include "app/ui/menu/cleanup_selection.h"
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
using testing::row;
using testing::ViewWorld;
using testing::visibleChild;

class MenuKeyboard : public ::testing::Test {
 protected:
  void open(const QByteArrayList& rows, const json& candidates = json::array()) {
    world = std::make_unique<ViewWorld>(rows, candidates);
    window = std::make_unique<MenuWindow>();
    menu = new MenuContent(world->model(), *world->model().updater(),
                           MenuEnvironment{{}, {}, [this] { ++quits; }}, std::nullopt,
                           std::nullopt);
    window->layout()->addWidget(menu);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QCursor::setPos(screen.bottomLeft());
    window->popUp(QRect(screen.right() - 30, screen.top(), 24, 24));
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), int(testing::patience().count())))
        << "the menu's window never became active";
  }
  QWidget* focused() const { return QApplication::focusWidget(); }
  /// Presses `key` on what has the keyboard, the window when nothing does.
  void press(Qt::Key key) const {
    QWidget* target = focused() ? focused() : window.get();
    QTest::keyClick(target, key);
    testing::waitUntilIdle("what the key does");
  }
  /// Whether `control`, which has the keyboard, is drawn otherwise without it.
  bool showsFocus(QWidget* control) const {
    const QRect area(control->mapTo(window.get(), QPoint(-3, -3)), control->size() + QSize(6, 6));
    const QImage with = window->grab(area).toImage();
    control->clearFocus();
    testing::waitUntilIdle("the control to lose the keyboard");
    const QImage without = window->grab(area).toImage();
    control->setFocus(Qt::TabFocusReason);
    testing::waitUntilIdle("the control to have the keyboard again");
    return with != without;
  }
  QString nameOf(const QWidget* widget) const {
    if (!widget) return "<nothing>";
    for (const RepositoryRow* shown : menu->rows()) {
      if (shown->isAncestorOf(widget)) return shown->repository().path + ":" + widget->objectName();
    }
    return widget->objectName();
  }

  std::unique_ptr<ViewWorld> world;
  std::unique_ptr<MenuWindow> window;
  MenuContent* menu = nullptr;
  int quits = 0;
};

TEST_F(MenuKeyboard, NothingHasTheKeyboardAtFirstSoSpaceAndReturnDoNothing) {
  open({row("/w/a", {{"ahead", 1}})});
  EXPECT_TRUE(focused() == nullptr || focused() == window.get()) << nameOf(focused()).toStdString();
  press(Qt::Key_Space);
  press(Qt::Key_Return);
  EXPECT_EQ(quits, 0);
  EXPECT_FALSE(world->model().isBusy());
  EXPECT_TRUE(window->isVisible());
}

TEST_F(MenuKeyboard, TabGoesHeaderRowsFooterAndRoundAgain) {
  open({row("/w/c", {}, "main"), row("/w/a", {{"ahead", 1}}), row("/w/b", {{"ahead", 2}}),
        row("/w/c-topic", {}, "topic", "/w/c")},
       json::array({candidate("/w/c-topic", "topic")}));
  QStringList expected{"rescan", "/w/a:rowButton", "/w/b:rowButton"};
  // Rows in the menu's order: counts first. The rows of "/w/c" have nothing
  // to push, so their labels take no focus, but their cleanup suggestions do.
  expected += QStringList{"/w/c:cleanupSuggestions", "/w/c-topic:cleanupSuggestions"};
  if (menu->footer()->findChild<QPushButton*>("checkForUpdates")->isEnabled()) {
    expected += "checkForUpdates";
  }
  expected += QStringList{"settings", "quit", "rescan", "/w/a:rowButton"};
  QStringList stops;
  for (qsizetype i = 0; i < expected.size(); ++i) {
    press(Qt::Key_Tab);
    stops.append(nameOf(focused()));
  }
  EXPECT_EQ(stops, expected);
  press(Qt::Key_Backtab);
  EXPECT_EQ(nameOf(focused()), "rescan");
  press(Qt::Key_Backtab);
  EXPECT_EQ(nameOf(focused()), "quit");
}

TEST_F(MenuKeyboard, EveryControlThatTakesTheKeyboardShowsIt) {
  open({row("/w/a", {{"ahead", 1}}), row("/w/c", {}, "main"),
        row("/w/c-topic", {}, "topic", "/w/c")},
       json::array({candidate("/w/c-topic", "topic")}));
  for (bool dark : {false, true}) {
    window->setPalette(appearancePalette(dark));
    testing::waitUntilIdle("the menu to take the palette");
    for (int i = 0; i < 6; ++i) {
      press(Qt::Key_Tab);
      QWidget* control = focused();
      ASSERT_NE(control, nullptr);
      EXPECT_TRUE(showsFocus(control))
          << "no mark of the keyboard's focus on " << nameOf(control).toStdString()
          << (dark ? " dark" : " light");
    }
  }
}

TEST_F(MenuKeyboard, ASheetTakesTheKeyboardAndKeepsIt) {
  open({row("/w/a", {{"ahead", 1}, {"production", true}, {"name", "prod"}}), row("/w/b")});
  // Tab once into the menu behind, as a user might before clicking.
  press(Qt::Key_Tab);
  world->model().setActionPrompt(ActionPrompt{"push", world->model().repositories().at(0), {}});
  testing::waitUntilIdle("the confirmation's sheet");
  auto* sheet = visibleChild<ActionConfirmation>(menu, "actionConfirmation");
  ASSERT_NE(sheet, nullptr);
  ASSERT_EQ(focused(), sheet->findChild<QLineEdit*>("typedName")) << nameOf(focused()).toStdString();
  QTest::keyClicks(focused(), "prod");
  EXPECT_EQ(sheet->findChild<QLineEdit*>("typedName")->text(), "prod");
  for (int i = 0; i < 8; ++i) {
    press(Qt::Key_Tab);
    ASSERT_TRUE(sheet->isAncestorOf(focused()))
        << "Tab left the sheet for " << nameOf(focused()).toStdString();
    EXPECT_TRUE(showsFocus(focused())) << "no mark of the keyboard's focus on "
                                       << nameOf(focused()).toStdString();
  }
  press(Qt::Key_Escape);
  EXPECT_FALSE(world->model().actionPrompt().has_value());
  EXPECT_TRUE(window->isVisible()) << "Escape closed the menu with the sheet";
}

TEST_F(MenuKeyboard, TheCleanupSheetReachesItsReviewAtOnce) {
  open({row("/w/c", {}, "main"), row("/w/c-topic", {}, "topic", "/w/c")},
       json::array({candidate("/w/c-topic", "topic")}));
  world->model().setCleanupSelection(QString("/w/c"));
  testing::waitUntilIdle("the cleanup sheet");
  auto* sheet = visibleChild<CleanupSelection>(menu, "cleanupSelection");
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(sheet->isAncestorOf(focused()) || focused() == sheet) << nameOf(focused()).toStdString();
  press(Qt::Key_Tab);
  ASSERT_EQ(nameOf(focused()).toStdString(), "candidate");
  press(Qt::Key_Space);
  QStringList stops;
  for (int i = 0; i < 3; ++i) {
    press(Qt::Key_Tab);
    stops.append(nameOf(focused()));
  }
  EXPECT_EQ(stops, (QStringList{"cancel", "review", "candidate"}));
  // Escape with the keyboard in the sheet closes the sheet, not the menu.
  press(Qt::Key_Escape);
  EXPECT_FALSE(world->model().cleanupSelection().has_value());
  EXPECT_TRUE(window->isVisible());
}

}  // namespace
}  // namespace orvane
