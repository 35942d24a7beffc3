// The menu with the keyboard: no control has it unseen, Tab goes header →
// rows → footer and shows where it is, Enter presses what has it, a row with
// it is always in view, and a sheet keeps it while it is up and gives it back
// to the row that opened it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <utility>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "app/ui/menu/action_confirmation.h"
#include "app/ui/menu/cleanup_selection.h"
#include "app/ui/menu/menu_content.h"
#include "app/ui/menu/menu_window.h"
#include "app/ui/menu/repository_row.h"
#include "app/ui/settings/discovery_progress.h"
#include "app/ui/view_style.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/ui/view_fixture.h"

namespace orvane {
namespace {

using nlohmann::json;
using testing::candidate;
using testing::ModelHarness;
using testing::row;
using testing::ViewWorld;
using testing::visibleChild;
using testing::waitUntil;

// Drives a shown menu with key events over a repository world whose engine is scripted, then reads
// back focus, model state and engine runs. A test calls open() first, since the helpers use the
// window, menu and world it makes. Keys then go in through press(), which waits until the menu is
// idle, or type(), which doesn't, so a test using type() waits for later effects itself. Focus is
// compared by the names nameOf() gives, or by widget pointer where two controls share a name or a
// row must be the same object.
class MenuKeyboard : public ::testing::Test {
 protected:
  // Builds a fresh world, window and menu, so a test that loops over cases calls it again for each
  // one. The count in `quits` carries over. A failed assertion here returns from open() alone, not
  // from the test that called it.
  void open(const QByteArrayList& rows, const json& candidates = json::array()) {
    world = std::make_unique<ViewWorld>(rows, candidates);
    window = std::make_unique<MenuWindow>();
    // Created without a parent: adding it to the window's layout makes it a child of the window,
    // which then deletes it. The environment's third callback does no more than count, so pressing
    // Quit shows up as a number.
    menu = new MenuContent(world->model(), *world->model().updater(),
                           MenuEnvironment{{}, {}, [this] { ++quits; }}, std::nullopt,
                           std::nullopt);
    window->layout()->addWidget(menu);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Parks the pointer in the corner opposite the anchor, so that it doesn't rest on the menu and
    // change how a control is drawn in the grabbed images.
    QCursor::setPos(screen.bottomLeft());
    // The anchor stands in for an icon at the top right: on a screen whose right() is 1919 it
    // covers x from 1889 to 1912.
    window->popUp(QRect(screen.right() - 30, screen.top(), 24, 24));
    // QApplication::focusWidget() is null while no window of the application is active, so without
    // this wait the focus checks would depend on timing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), int(testing::patience().count())))
        << "the menu's window never became active";
  }
  QWidget* focused() const { return QApplication::focusWidget(); }
  /// Presses `key` on what has the keyboard, the window when nothing does.
  void press(Qt::Key key) const {
    // A key event needs a widget to go to. With no focus widget the window gets it, which is also
    // how the first Tab enters the menu.
    QWidget* target = focused() ? focused() : window.get();
    QTest::keyClick(target, key);
    testing::waitUntilIdle("what the key does");
  }
  /// Whether `control`, which has the keyboard, is drawn otherwise without it.
  bool showsFocus(QWidget* control) const {
    // Takes three pixels more on each side, so a 100 by 20 control is compared over 106 by 26. The
    // window is grabbed rather than the control, so a ring drawn by a parent outside the control's
    // edge counts too.
    const QRect area(control->mapTo(window.get(), QPoint(-3, -3)), control->size() + QSize(6, 6));
    const QImage with = window->grab(area).toImage();
    control->clearFocus();
    testing::waitUntilIdle("the control to lose the keyboard");
    const QImage without = window->grab(area).toImage();
    // Gives the keyboard back, so a caller that goes on tabbing starts from the same control. The
    // Tab reason matches the way it got there.
    control->setFocus(Qt::TabFocusReason);
    testing::waitUntilIdle("the control to have the keyboard again");
    return with != without;
  }
  // Puts the repository's path before the names of controls inside a row, since rows share object
  // names: the button in the row of "/w/a" is "/w/a:rowButton". Controls elsewhere, and a row
  // itself, give their bare object name. Null is accepted, so failure messages can use it freely.
  QString nameOf(const QWidget* widget) const {
    if (!widget) return "<nothing>";
    for (const RepositoryRow* shown : menu->rows()) {
      if (shown->isAncestorOf(widget)) return shown->repository().path + ":" + widget->objectName();
    }
    return widget->objectName();
  }

  /// Sends `key` to what has the keyboard, the window when nothing does,
  /// and goes on at once: what the key does later is waited for.
  void type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
    QTest::keyClick(focused() ? focused() : window.get(), key, modifiers);
  }
  /// Tabs on until the control named as nameOf() names it has the keyboard.
  void tabTo(const QString& name) const {
    // Sends no key when the control already has the keyboard. Forty Tabs bound the search; the
    // longest list here has 30 rows, which with the rescan button and three footer buttons makes
    // 34 stops. When it fails, the assertion ends this helper alone, so callers that must stop
    // check HasFatalFailure().
    for (int i = 0; i < 40 && nameOf(focused()) != name; ++i) type(Qt::Key_Tab);
    ASSERT_EQ(nameOf(focused()), name) << "Tab never reached it";
  }
  /// How many times the engine ran `verb`.
  int runsOf(const QString& verb) const {
    int runs = 0;
    // Runs are numbered from 1 and the verb is a run's first argument. Each match adds 1 to a
    // count that covers the whole life of the current world.
    for (int run = 1; run <= world->harness.engine.runs(); ++run) {
      runs += world->harness.engine.arguments(run).value(0) == verb;
    }
    return runs;
  }
  QScrollArea* list() const { return menu->findChild<QScrollArea*>("listScroll"); }
  /// Whether all of `widget` shows in the scrolled part of the list.
  bool inView(const QWidget* widget) const {
    // Compares in the viewport's coordinates, where scrolled rows can have a negative y. The whole
    // widget must fit: a row 40 high at y = -10 is not in view, though 30 of its pixels show. Null
    // counts as not in view.
    const QWidget* viewport = list()->viewport();
    return widget && viewport->rect().contains(
                         QRect(widget->mapTo(viewport, QPoint(0, 0)), widget->size()));
  }
  /// The row the keyboard is in, or null.
  RepositoryRow* rowWithKeyboard() const {
    for (RepositoryRow* shown : menu->rows()) {
      // Accepts the row itself as well as a control inside it, because isAncestorOf() is false for
      // the widget itself. It is false for null too, so no focus gives no row.
      if (shown == focused() || shown->isAncestorOf(focused())) return shown;
    }
    return nullptr;
  }
  // Looks the row up afresh by path, as a refresh can change its place in the list. Gives null
  // when no row has that path.
  RepositoryRow* rowOf(const QString& path) const {
    for (RepositoryRow* shown : menu->rows()) {
      if (shown->repository().path == path) return shown;
    }
    return nullptr;
  }

  // Declared before the window so that it is destroyed after it: the menu inside the window was
  // given this world's model.
  std::unique_ptr<ViewWorld> world;
  std::unique_ptr<MenuWindow> window;
  // Owned by the window and replaced along with it, so a pointer kept from before another open()
  // must not be used.
  MenuContent* menu = nullptr;
  int quits = 0;
};

// The row has something to push, so a key that reached its button would make the model busy, and
// one that reached Quit would raise the count.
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
  // The rows are passed in another order than the menu shows them, so stops that followed the
  // input order would fail the comparison.
  open({row("/w/c", {}, "main"), row("/w/a", {{"ahead", 1}}), row("/w/b", {{"ahead", 2}}),
        row("/w/c-topic", {}, "topic", "/w/c")},
       json::array({candidate("/w/c-topic", "topic")}));
  QStringList expected{"rescan", "/w/a:rowButton", "/w/b:rowButton"};
  // Rows in the menu's order: counts first. The rows of "/w/c" have nothing
  // to push, so their labels take no focus, but their cleanup suggestions do.
  expected += QStringList{"/w/c:cleanupSuggestions", "/w/c-topic:cleanupSuggestions"};
  // A disabled button is skipped by Tab, so this stop is expected just when the button is enabled.
  if (menu->footer()->findChild<QPushButton*>("checkForUpdates")->isEnabled()) {
    expected += "checkForUpdates";
  }
  // Runs on past "quit" to prove that the chain closes. With the update button there are 10 stops,
  // without it 9, and the last is the first row, from which the two Shift+Tabs below cross the
  // join backwards.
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
    // The second pass doesn't reopen the menu: showsFocus() has given the keyboard back, so
    // tabbing goes on from the control where the light pass ended.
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
  // Sets the prompt straight in the model, not through a row's button, so the sheet has to take
  // the keyboard from a control that had nothing to do with it.
  world->model().setActionPrompt(ActionPrompt{"push", world->model().repositories().at(0), {}});
  testing::waitUntilIdle("the confirmation's sheet");
  auto* sheet = visibleChild<ActionConfirmation>(menu, "actionConfirmation");
  ASSERT_NE(sheet, nullptr);
  // A production repository's sheet has a field for typing its name, and the keyboard must start
  // there without a click.
  ASSERT_EQ(focused(), sheet->findChild<QLineEdit*>("typedName")) << nameOf(focused()).toStdString();
  QTest::keyClicks(focused(), "prod");
  EXPECT_EQ(sheet->findChild<QLineEdit*>("typedName")->text(), "prod");
  for (int i = 0; i < 8; ++i) {
    press(Qt::Key_Tab);
    // Also fails when nothing has the keyboard, as isAncestorOf() is false for null. It must be
    // fatal, because showsFocus() below dereferences the widget.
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
  // The sheet may hold the keyboard itself at first; the next Tab must then reach the candidate
  // without passing other controls.
  EXPECT_TRUE(sheet->isAncestorOf(focused()) || focused() == sheet) << nameOf(focused()).toStdString();
  press(Qt::Key_Tab);
  ASSERT_EQ(nameOf(focused()).toStdString(), "candidate");
  // Acts on the candidate before the stops are read. Three Tabs then make one full round of the
  // sheet and end on the candidate again.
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


TEST_F(MenuKeyboard, EnterAndTheKeypadsEnterPressTheFocusedControl) {
  // With no upstream the row's action is "publish", which asks in a sheet first, so the same row
  // serves both the cancelling and the confirming case.
  const QByteArray unpublished = row("/w/a", {{"no_upstream", true}, {"upstream", ""}});
  // `focus` brings the keyboard to the control in a newly opened menu and `pressed` tells
  // afterwards whether the key had its effect. The lambdas capture the fixture, not the world, so
  // they see the one the latest open() made.
  struct Case {
    const char* name;
    QByteArrayList rows;
    std::function<void()> focus;
    std::function<bool()> pressed;
  };
  const Case cases[] = {
      {"a row", {row("/w/a", {{"ahead", 1}})}, [this] { tabTo("/w/a:rowButton"); },
       [this] { return world->settle() && runsOf("push") == 1; }},
      {"a footer button", {row("/w/a")}, [this] { tabTo("quit"); }, [this] { return quits == 1; }},
      // The sheet's default button is "Publish": Enter on "Cancel" must not press that.
      {"a sheet's Cancel", {unpublished},
       [this] {
         tabTo("/w/a:rowButton");
         type(Qt::Key_Space);
         ASSERT_TRUE(world->model().actionPrompt().has_value());
         tabTo("cancel");
       },
       [this] {
         // Settles before counting, so that a publish started by mistake has had time to show
         // among the engine's runs.
         EXPECT_TRUE(world->settle());
         EXPECT_EQ(runsOf("publish"), 0) << "Enter on Cancel published the branch";
         return !world->model().actionPrompt() && runsOf("publish") == 0;
       }},
      {"a sheet's confirming button", {unpublished},
       [this] {
         tabTo("/w/a:rowButton");
         type(Qt::Key_Space);
         tabTo("confirm");
       },
       [this] { return world->settle() && runsOf("publish") == 1; }},
  };
  for (const Case& c : cases) {
    // Qt has two codes: Key_Return for the main key and Key_Enter for the keypad's, which also
    // carries the keypad modifier. Four cases with two keys each open the menu eight times.
    for (const auto& [key, modifiers] : {std::pair(Qt::Key_Return, Qt::KeyboardModifiers()),
                                         std::pair(Qt::Key_Enter, Qt::KeyboardModifiers(Qt::KeypadModifier))}) {
      SCOPED_TRACE(std::string(c.name) + (key == Qt::Key_Enter ? ", keypad Enter" : ", Enter"));
      // Needed because open() leaves the count alone: the second press of "quit" would otherwise
      // find 2 where the case expects 1.
      quits = 0;
      open(c.rows);
      c.focus();
      // An assertion that fails inside a case's lambda leaves just that lambda, so the test has to
      // look for the failure itself.
      if (HasFatalFailure()) return;
      type(key, modifiers);
      EXPECT_TRUE(c.pressed());
    }
  }
}

TEST_F(MenuKeyboard, ARowWithTheKeyboardIsAlwaysInView) {
  QByteArrayList rows;
  // Thirty rows, from r10 to r39. Starting at 10 gives each number two digits, so that they sort
  // alike as text and as numbers.
  for (int i = 10; i < 40; ++i) rows.append(row("/w/r" + QByteArray::number(i), {{"ahead", 1}}));
  struct Case {
    const char* name;
    std::function<void()> steps;
  };
  const Case cases[] = {
      {"Tab from the header, the list scrolled to its end",
       [this] {
         // Puts the first row far above the visible part, so tabbing to it from the header has to
         // scroll the list back.
         list()->verticalScrollBar()->setValue(list()->verticalScrollBar()->maximum());
         tabTo("rescan");
         type(Qt::Key_Tab);
         ASSERT_EQ(nameOf(focused()), "/w/r10:rowButton");
       }},
      {"Shift-Tab from the footer",
       [this] {
         // Starts at a button that is present whether or not the update button can be tabbed to,
         // then goes back until a row has the keyboard.
         menu->footer()->findChild<QWidget*>("settings")->setFocus(Qt::TabFocusReason);
         while (!rowWithKeyboard()) type(Qt::Key_Backtab);
         ASSERT_EQ(nameOf(focused()), "/w/r39:rowButton");
       }},
      {"a refresh moves the row to the list's end",
       [this, rows] {
         tabTo("/w/r10:rowButton");
         QByteArrayList pushed = rows;
         // With nothing ahead the row loses its place at the top. The new scan result has to be
         // set before rescan(), which reads it.
         pushed[0] = row("/w/r10");
         world->scans(pushed);
         world->model().rescan();
         ASSERT_TRUE(world->settle());
         waitUntil([&] { return menu->rows().constLast() == rowOf("/w/r10"); },
                   "the pushed row to go to the end");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(rows);
    // Without this, a list short enough to fit would keep its rows in view by itself and the cases
    // would prove nothing.
    ASSERT_GT(list()->verticalScrollBar()->maximum(), 0) << "the list must scroll";
    c.steps();
    if (HasFatalFailure()) return;
    ASSERT_NE(rowWithKeyboard(), nullptr);
    waitUntil([&] { return inView(rowWithKeyboard()); }, "the row with the keyboard to show");
  }
}

TEST_F(MenuKeyboard, AKeyOnARowScrolledOutOfViewOnlyBringsItBack) {
  QByteArrayList rows;
  for (int i = 10; i < 40; ++i) rows.append(row("/w/r" + QByteArray::number(i), {{"ahead", 1}}));
  open(rows);
  tabTo("/w/r10:rowButton");
  // Kept as a pointer because the wheel moves the row but not the keyboard, and later checks are
  // about this same row.
  RepositoryRow* first = rowWithKeyboard();
  testing::turnWheel(list()->viewport(), 20);
  ASSERT_FALSE(inView(first)) << "the wheel left the row in view";
  for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
    // Sent with type(), so the check below requires the row to be back in view as soon as the key
    // has been handled. Settling then gives a wrongly started push time to be counted.
    type(key);
    EXPECT_TRUE(inView(first));
    ASSERT_TRUE(world->settle());
    EXPECT_EQ(runsOf("push"), 0) << "pushed a repository the user could not see";
    // Scrolls the row away again for the next key; otherwise Return would meet a visible row,
    // where it may act.
    testing::turnWheel(list()->viewport(), 20);
  }
}

TEST_F(MenuKeyboard, AReopenedSheetHasTheKeyboardInItsFieldAndEscapeClosesIt) {
  open({row("/w/a", {{"ahead", 1}, {"production", true}, {"name", "prod"}})});
  tabTo("/w/a:rowButton");
  type(Qt::Key_Space);
  auto* sheet = visibleChild<ActionConfirmation>(menu, "actionConfirmation");
  ASSERT_NE(sheet, nullptr);
  auto* field = sheet->findChild<QLineEdit*>("typedName");
  // Half the name goes in before the window is hidden and half after. Ending with "prod" proves
  // that the text was kept and was not selected on return, which would have left "od".
  QTest::keyClicks(focused(), "pr");
  window->hide();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  window->popUp(QRect(screen.right() - 30, screen.top(), 24, 24));
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  // Compares with the pointer taken before hiding, so the sheet must come back with the same
  // field, not a new one.
  ASSERT_EQ(focused(), field) << nameOf(focused()).toStdString();
  QTest::keyClicks(focused(), "od");
  EXPECT_EQ(field->text(), "prod");
  type(Qt::Key_Escape);
  EXPECT_FALSE(world->model().actionPrompt().has_value());
  EXPECT_TRUE(window->isVisible()) << "Escape closed the menu with the sheet";
}

TEST_F(MenuKeyboard, TheKeyboardGoesBackToTheRowThatOpenedASheetAndStaysThereAfterTheAction) {
  const json production = {{"ahead", 1}, {"production", true}, {"name", "prod"}};
  struct Case {
    const char* name;
    // Names the control that opens the sheet, which is also where the keyboard must end up.
    QString control;
    std::function<void()> steps;
  };
  const Case cases[] = {
      {"the confirmation, cancelled", "/w/a:rowButton",
       [this] {
         type(Qt::Key_Space);
         ASSERT_TRUE(world->model().actionPrompt().has_value());
         type(Qt::Key_Escape);
       }},
      {"the confirmation, confirmed", "/w/a:rowButton",
       [this] {
         type(Qt::Key_Return);
         QTest::keyClicks(focused(), "prod");
         // The typed name matches, so Return in the field confirms; the push must have run once
         // when the world settles.
         type(Qt::Key_Return);
         ASSERT_TRUE(world->settle());
         ASSERT_EQ(runsOf("push"), 1);
       }},
      {"the cleanup selection, cancelled", "/w/c:cleanupSuggestions",
       [this] {
         type(Qt::Key_Return);
         ASSERT_TRUE(world->model().cleanupSelection().has_value());
         type(Qt::Key_Escape);
       }},
      {"the cleanup selection, then its confirmation", "/w/c:cleanupSuggestions",
       [this] {
         type(Qt::Key_Space);
         tabTo("candidate");
         type(Qt::Key_Space);
         tabTo("review");
         // The review replaces the selection with a confirmation. Escape there must lead back past
         // both sheets to the row's control, not to the first sheet.
         type(Qt::Key_Return);
         ASSERT_TRUE(world->model().actionPrompt().has_value());
         type(Qt::Key_Escape);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open({row("/w/a", production), row("/w/c", {}, "main"), row("/w/c-topic", {}, "topic", "/w/c")},
         json::array({candidate("/w/c-topic", "topic")}));
    tabTo(c.control);
    if (HasFatalFailure()) return;
    // Remembered before the sheet opens, so the last check can tell the original row from a new
    // one with the same path.
    RepositoryRow* opener = rowWithKeyboard();
    c.steps();
    if (HasFatalFailure()) return;
    EXPECT_FALSE(world->model().actionPrompt().has_value());
    EXPECT_FALSE(world->model().cleanupSelection().has_value());
    // The wait allows for focus that comes back after the key is handled. Its message is built
    // before waiting, so it names what had the keyboard at that moment.
    waitUntil([&] { return nameOf(focused()) == c.control; },
              "the keyboard to go back to " + c.control.toStdString() + ", not " +
                  nameOf(focused()).toStdString());
    EXPECT_EQ(rowWithKeyboard(), opener);
  }
}

TEST_F(MenuKeyboard, TheKeyboardStaysOnARowThroughItsActionAndTabGoesOnFromThere) {
  open({row("/w/a", {{"ahead", 1}}), row("/w/b", {{"ahead", 1}})});
  // The push waits for the test, and meanwhile the row takes no click.
  world->harness.engine.steps("push", "await go\n");
  tabTo("/w/b:rowButton");
  type(Qt::Key_Space);
  waitUntil([&] { return world->model().isBusy(); }, "the push to start");
  // Asks for the row rather than its button, since the keyboard may sit on another widget of the
  // row while the push runs.
  EXPECT_EQ(rowWithKeyboard(), rowOf("/w/b")) << "the keyboard went to " << nameOf(focused()).toStdString();
  // Pushed: the row has nothing left to do and goes to the list's end.
  world->scans({row("/w/a", {{"ahead", 1}}), row("/w/b")});
  // Creating the file "go" ends the engine's wait. The new scan result is already in place by
  // then, so the refresh after the push finds it.
  world->harness.engine.folder.write("go", "");
  ASSERT_TRUE(world->settle());
  waitUntil([&] { return menu->rows().constLast() == rowOf("/w/b"); }, "the pushed row to go to the end");
  EXPECT_EQ(rowWithKeyboard(), rowOf("/w/b")) << "the keyboard went to " << nameOf(focused()).toStdString();
  type(Qt::Key_Tab);
  // Accepts any control in the footer, because which one comes first depends on whether the update
  // button is enabled.
  EXPECT_TRUE(menu->footer()->isAncestorOf(focused()))
      << "Tab went from the last row to " << nameOf(focused()).toStdString();
}

TEST_F(MenuKeyboard, TheKeyboardKeepsTheRescanButtonsPlaceWhileARefreshRunsAndGoesBackToIt) {
  open({row("/w/a", {{"ahead", 1}})});
  // Each scan waits for the test.
  world->harness.engine.steps("scan", "await go\nkeep-config\nout scan\n");
  // Lets the waiting scan finish, then removes "go"; if the file stayed, the second refresh below
  // would not wait and could end before it is checked.
  auto release = [&] {
    world->harness.engine.folder.write("go", "");
    ASSERT_TRUE(world->settle());
    testing::waitUntilIdle("the menu to follow the finished refresh");
    QFile::remove(world->harness.engine.folder.filePath("go"));
  };
  tabTo("rescan");
  press(Qt::Key_Return);
  ASSERT_TRUE(world->model().isRefreshing());
  // While the refresh runs, the box around the button's place holds the keyboard, so Tab and
  // Shift+Tab keep a position to go from.
  EXPECT_EQ(nameOf(focused()), "rescanBox") << "the keyboard did not stay in the button's place";
  ASSERT_NE(focused(), nullptr);
  EXPECT_TRUE(showsFocus(focused())) << "no ring where the rescan button was";
  // Nothing there acts, nor does Tab lose its way.
  press(Qt::Key_Return);
  press(Qt::Key_Space);
  EXPECT_EQ(quits, 0);
  EXPECT_EQ(runsOf("push"), 0);
  press(Qt::Key_Tab);
  EXPECT_EQ(nameOf(focused()), "/w/a:rowButton");
  press(Qt::Key_Backtab);
  EXPECT_EQ(nameOf(focused()), "rescanBox") << "Shift+Tab from the first row went elsewhere";
  release();
  if (HasFatalFailure()) return;
  EXPECT_EQ(nameOf(focused()), "rescan") << "the button did not take the keyboard back";

  // From the footer too, with the refresh of the timer.
  tabTo("quit");
  // Starts the refresh from the model with the keyboard on "quit". Tab wraps to the header, lands
  // on the box, and the button must take over from it afterwards too.
  world->model().rescan();
  ASSERT_TRUE(world->model().isRefreshing());
  testing::waitUntilIdle("the menu to show the refresh");
  press(Qt::Key_Tab);
  EXPECT_EQ(nameOf(focused()), "rescanBox");
  release();
  if (HasFatalFailure()) return;
  EXPECT_EQ(nameOf(focused()), "rescan");
}

TEST_F(MenuKeyboard, ItsReadOnlyTextsShowNoTextCursorAndTabPassesThemBy) {
  // Opens the menu by hand because it needs a configuration and a failed repository in the scan,
  // which open() has no parameters for.
  world = std::make_unique<ViewWorld>(
      QByteArrayList{row("/w/a", {{"ahead", 1}, {"error", "fatal: bad object HEAD"}})},
      json::array(), Configuration({"/w"}, {}, 60),
      R"([{"path":"/w/big","error":"git timed out: context deadline exceeded"}])");
  window = std::make_unique<MenuWindow>();
  menu = new MenuContent(world->model(), *world->model().updater(), MenuEnvironment{}, std::nullopt,
                         std::nullopt);
  window->layout()->addWidget(menu);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  QCursor::setPos(screen.bottomLeft());
  window->popUp(QRect(screen.right() - 30, screen.top(), 24, 24));
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), int(testing::patience().count())));
  testing::waitUntilIdle("the menu to lay out");
  QStringList selectable;
  for (QWidget* text : testing::textsIn(*menu)) {
    if (text->isVisibleTo(menu) && text->focusPolicy() != Qt::NoFocus) selectable << text->objectName();
    // Tests one bit of the policy: ClickFocus is 2 and TabFocus 1, so a text that takes clicks
    // passes, while StrongFocus, which is 11, fails.
    EXPECT_FALSE(text->focusPolicy() & Qt::TabFocus) << text->objectName().toStdString();
  }
  EXPECT_EQ(selectable, (QStringList{"error", "error"})) << "the scan's error and the row's";
  EXPECT_EQ(testing::textsShowingACursor(*menu), QStringList());
  for (int i = 0; i < 6; ++i) {
    press(Qt::Key_Tab);
    EXPECT_FALSE(testing::isText(focused())) << "Tab went to the text " << nameOf(focused()).toStdString();
  }
  // The same in the sheet over the menu.
  world->model().setActionPrompt(ActionPrompt{"push-tags", world->model().repositories().at(0), {}});
  testing::waitUntilIdle("the confirmation's sheet");
  auto* sheet = visibleChild<ActionConfirmation>(menu, "actionConfirmation");
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(testing::textsShowingACursor(*sheet), QStringList());
}

TEST_F(MenuKeyboard, TheMenusButtonsShowTheKeyboardWithTheRowsRing) {
  open({row("/w/a", {{"ahead", 1}})});
  // A folder search that has ended: its block offers Cancel and the review.
  testing::search(world->harness, {"/x"}, testing::discovered("/x/r", "r"));
  testing::waitUntilIdle("the menu to show the search");
  QStringList controls{"rescan", "cancel", "reviewRepositories", "/w/a:rowButton", "settings", "quit"};
  if (menu->footer()->findChild<QPushButton*>("checkForUpdates")->isEnabled()) {
    // Index 4 lies between the row's button and "settings", which keeps the list in Tab order, so
    // each tabTo() has a short way to go.
    controls.insert(4, "checkForUpdates");
  }
  for (bool dark : {false, true}) {
    const QPalette palette = appearancePalette(dark);
    window->setPalette(palette);
    for (const QString& control : controls) {
      SCOPED_TRACE((control + (dark ? " dark" : " light")).toStdString());
      tabTo(control);
      QWidget* shown = focused();
      // Grabs the control without a margin, unlike showsFocus(), so the ring has to be drawn
      // within its own rectangle to count.
      const QRect area(shown->mapTo(window.get(), QPoint(0, 0)), shown->size());
      const QImage with = window->grab(area).toImage();
      shown->clearFocus();
      const QImage without = window->grab(area).toImage();
      // The mark is the ring where it is drawn in full: the highlight colour.
      const QColor ring = palette.color(QPalette::Highlight);
      int inRing = 0;
      for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
          const QColor colour = with.pixelColor(x, y);
          // Leaves out pixels that look the same either way, so a control that uses the highlight
          // colour for something else gains nothing from it.
          if (colour == without.pixelColor(x, y)) continue;
          // Adds up the differences of the three channels, which allows for slight blending:
          // differences of 2, 2 and 5 make 9 and count as the ring, while a sum of 13 doesn't.
          const int off = std::abs(colour.red() - ring.red()) + std::abs(colour.green() - ring.green()) +
                          std::abs(colour.blue() - ring.blue());
          inRing += off <= 12;
        }
      }
      // Asks for about half of a ring one pixel wide: for 100 by 24 that ring has 244 pixels and
      // 124 are enough. On a scaled screen the image has more pixels than `area`, so the bar is
      // relatively lower.
      EXPECT_GE(inRing, area.width() + area.height()) << "no ring round the control with the keyboard";
    }
  }
}

TEST_F(MenuKeyboard, AFolderSearchsButtonsKeepTheKeyboardAsItGoesOnAndHandItOnWhenItGoes) {
  open({row("/w/a", {{"ahead", 1}})});
  // Two searches: the first finds one repository, then waits for the test.
  ModelHarness& harness = world->harness;
  harness.engine.reply("first", testing::discovered("/x/one", "one"));
  harness.engine.reply("rest", testing::discovered("/x/two", "two") +
                                   testing::discovered("/x/three", "three") + "{\"done\":true}\n");
  // The first search reports one repository, waits for the file "go", then reports two more and
  // its end. The 1 and the 2 below pick the script by the number of the "discover" run.
  harness.engine.steps("discover", 1, "out first\nawait go\nout rest\n");
  harness.engine.reply("other", "{\"done\":true}\n");
  harness.engine.steps("discover", 2, "out other\n");
  AppModel& model = world->model();
  // Starts a search as a user would: addFolders() asks for folders, and the callback the presenter
  // stored last is answered with the chosen one.
  const auto search = [&](const QString& folder) {
    model.addFolders(false);
    harness.presenter->folderChoices.last()(QStringList{folder});
  };
  // The second starts once the first has found its repository, so that the
  // engine's runs come in the searches' order.
  search(QStringLiteral("/x"));
  // The size is tested first so that at(0) is not reached on an empty list.
  waitUntil([&] { return model.repositorySelections().size() == 1 &&
                         model.repositorySelections().at(0).repositories.size() == 1; },
            "the first search to find one repository");
  search(QStringLiteral("/y"));
  waitUntil([&] { return model.repositorySelections().size() == 2 &&
                         !model.repositorySelections().at(1).isSearching; },
            "the second search to end");
  testing::waitUntilIdle("the menu to show both searches");
  QList<DiscoveryProgress*> blocks = menu->findChildren<DiscoveryProgress*>();
  // findChildren() also returns hidden blocks, which would upset the count and the positions used
  // below.
  blocks.removeIf([](const DiscoveryProgress* block) { return block->isHidden(); });
  ASSERT_EQ(blocks.size(), 2);
  // Both buttons are named "cancel", so nameOf() can't tell them apart and the checks compare
  // pointers instead.
  QWidget* firstCancel = blocks.at(0)->findChild<QPushButton*>("cancel");
  QWidget* secondCancel = blocks.at(1)->findChild<QPushButton*>("cancel");
  tabTo("cancel");
  ASSERT_EQ(focused(), firstCancel);

  // What the search finds, and its end, change the block under the keyboard.
  harness.engine.folder.write("go", "");
  waitUntil([&] { return !model.repositorySelections().at(0).isSearching; }, "the first search to end");
  testing::waitUntilIdle("the menu to follow the search");
  // One repository from before the wait and two from after it.
  EXPECT_EQ(model.repositorySelections().at(0).repositories.size(), 3);
  EXPECT_EQ(focused(), firstCancel) << "the keyboard went to " << nameOf(focused()).toStdString();
  press(Qt::Key_Tab);
  EXPECT_EQ(nameOf(focused()), "reviewRepositories") << "the search's review was not next";
  press(Qt::Key_Backtab);

  // Cancelled, the block goes and the keyboard moves on to the next control.
  press(Qt::Key_Return);
  ASSERT_EQ(model.repositorySelections().size(), 1);
  EXPECT_EQ(focused(), secondCancel) << "the keyboard went to " << nameOf(focused()).toStdString();
  // The second search goes as well. With no block left, the next stop is the first row, and Return
  // must not have reached anything there or in the footer.
  press(Qt::Key_Return);
  ASSERT_TRUE(model.repositorySelections().isEmpty());
  ASSERT_NE(focused(), nullptr);
  EXPECT_EQ(nameOf(focused()), "/w/a:rowButton");
  EXPECT_EQ(quits, 0);
}

}  // namespace
}  // namespace orvane
