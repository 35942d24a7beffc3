#pragma once

// The content of the window the tray icon opens: the header, one block per
// folder search, the scrolling repository list and the footer, with the list
// fitted to the room the window has on its screen, and the two sheets of the
// menu (action confirmation, cleanup selection).
//
// A refresh of a big repository must not freeze the window: the list keeps
// each row's widgets for as long as its branch is listed, changes only the
// rows whose branch changed, moves rows only when the order changed, and
// applies a burst of model changes once, on the next turn of the event loop,
// making new rows a few at a time. While the pointer is over the list the
// rows keep their order, so that no other row slides under it; the new order
// comes when the pointer leaves the list or the menu closes.
//
// A row with the keyboard is always scrolled into view, and a key pressed
// on one out of view only brings it there: nothing acts on what the user
// cannot see. When a sheet goes, the keyboard goes back to the control that
// opened it.

#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

#include "app/core/scan/repository.h"

class QElapsedTimer;
class QLabel;
class QLocale;
class QTime;
class QPushButton;
class QScreen;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace orvane {

class AppModel;
class DiscoveryProgress;
class RepositoryRow;
class RowHover;
class SheetHost;
class Updater;

/// Section heights in points under "header", "list" and "footer".
using MenuHeights = QMap<QString, double>;

/// The scroll view's height: the list as tall as its content, within what the
/// screen leaves beside header and footer (fallbacks 60, 1 and 70 for
/// sections not measured), never below one point.
double menuListHeight(const MenuHeights& heights, double screenHeight);

/// Hours and minutes in the locale's own short form ("14:05", "2:05 PM").
QString timeOfDay(const QTime& time, const QLocale& locale);

/// What the menu asks of the application around it.
struct MenuEnvironment {
  /// Opens the window scene with this identifier ("settings").
  std::function<void(const QString&)> openWindow;
  /// Brings the application to the front, ignoring other applications.
  std::function<void()> activateApplication;
  /// Ends the application.
  std::function<void()> terminate;
};

class MenuContent : public QWidget {
  Q_OBJECT

 public:
  /// With `snapshotHeights` the sections are not measured and the screen is
  /// not followed; without `screenHeight` the primary screen's visible
  /// height is taken, or 800 when there is no screen.
  MenuContent(AppModel& model, Updater& updater, MenuEnvironment environment,
              std::optional<MenuHeights> snapshotHeights, std::optional<double> screenHeight,
              QWidget* parent = nullptr);
  ~MenuContent() override;

  QWidget* header() const { return header_; }
  QWidget* repositoryList() const { return list_; }
  QWidget* footer() const { return footer_; }
  const MenuHeights& heights() const { return heights_; }
  /// The height the window has on its screen (the room beside the tray icon
  /// in the menu's own window).
  double screenHeight() const { return screenHeight_; }
  /// A report of the window's screen; the same height changes nothing.
  void setScreenHeight(double height);
  /// The rows in the list, in their order.
  const QList<RepositoryRow*>& rows() const { return rowsShown_; }
  /// Whether the rows keep their order as the pointer is over the list.
  bool isHoldingOrder() const { return holdingOrder_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool event(QEvent* event) override;
  /// Tab goes header → rows → footer, and round again.
  bool focusNextPrevChild(bool next) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Sections, in menu_sections.cpp.
  QWidget* buildHeader();
  QWidget* buildFooter();
  void refreshHeader();
  /// The spinner in the rescan button's place while `busy`, the button
  /// otherwise, `enabled` or not. While the button cannot take the
  /// keyboard, its box holds it in its place, and Tab stops there while the
  /// spinner shows; the button takes the keyboard back once it can.
  void showRescanControl(bool busy, bool enabled);
  void refreshFooter();
  /// One block per folder search, each kept (with the keyboard on its
  /// buttons) for as long as its search is listed.
  void refreshSearches();
  /// The keyboard, when it is in one of `going`, moves on to the next
  /// control of the menu, or to the one before when none follows.
  void handKeyboardOn(const QList<QWidget*>& going);
  /// The rows of the model's menu order; `unhurried` makes every new row at
  /// once, otherwise as many as fit a short turn and the rest on later ones.
  void refreshList(bool unhurried = false);
  /// The rows a pass left for later turns, as many as fit this one.
  void makePendingRows();
  /// The rows of `repositories` after those ahead of them, making new ones
  /// at once when `unhurried`, otherwise until the turn has `spent` its
  /// share; the rest, from the first not made on, wait for the next turn.
  void placeRows(QList<Repository> repositories, bool unhurried, const QElapsedTimer& spent);
  RepositoryRow* makeRow(const Repository& repository);
  /// The rows in the layout in `order`, when that is another order; the
  /// layout is off.
  void layOutRows(const QList<RepositoryRow*>& order);
  void refreshIssues();
  void openSettings();
  /// The controls Tab stops at, in the menu's order: header, rows, footer.
  QList<QWidget*> focusStops() const;

  /// The list's refresh on the next turn, once for any number of changes.
  void scheduleList();
  /// The same for the measurement.
  void scheduleMeasure();
  /// Whether the pointer is over the list's rows or a row's preview.
  bool pointerOverList() const;
  /// Keeps the order while the pointer is over the list, and applies the
  /// model's order once it is not.
  void updateHold();
  /// Measures the sections (unless fixed) and sizes the scroll view.
  void measure();
  void followScreen();
  /// The window of the menu shows on `screen`: the menu takes its height.
  void reportScreen(QScreen* screen);
  void presentActionPrompt();
  void presentCleanupSelection();
  /// A sheet came or went: the rows it covers or uncovers are looked at again.
  void sheetChanged();
  /// The keyboard goes to `opener` as a sheet goes: into its row, which
  /// holds it while the control takes none, or nowhere when it is null.
  void returnKeyboard(QWidget* opener);
  /// The keyboard moved to `now`: a row's control is followed and shown.
  void followFocus(QWidget* now);
  /// Scrolls the row with the keyboard into view, and its control.
  void revealFocus();
  /// Whether all of `control` shows in the list's scrolled part.
  bool inView(const QWidget* control) const;

  AppModel& model_;
  Updater& updater_;
  MenuEnvironment environment_;
  const std::optional<MenuHeights> snapshotHeights_;
  MenuHeights heights_;
  double screenHeight_ = 800;

  QWidget* header_ = nullptr;
  QLabel* summary_ = nullptr;
  QStackedWidget* rescanBox_ = nullptr;
  QToolButton* rescan_ = nullptr;
  QLabel* error_ = nullptr;
  QWidget* scanErrors_ = nullptr;
  QWidget* searches_ = nullptr;
  /// A folder search's block: its progress, and its review once it ended.
  struct SearchBlock {
    DiscoveryProgress* progress = nullptr;
    QPushButton* review = nullptr;
  };
  QHash<QUuid, SearchBlock> searchBlocks_;
  QScrollArea* scroll_ = nullptr;
  QWidget* list_ = nullptr;
  QLabel* emptyText_ = nullptr;
  QWidget* rowsBox_ = nullptr;
  QLayout* rows_ = nullptr;
  QMap<QString, RepositoryRow*> rowsById_;
  /// The rows in the layout, in its order.
  QList<RepositoryRow*> rowsShown_;
  /// Rows whose look changed since the last measurement.
  QSet<RepositoryRow*> rowsChanged_;
  /// The model's order from its first row not made yet, when rows are
  /// made over several turns; dropped by any change of the model.
  QList<Repository> rowsPending_;
  /// The rows of the model's order before those.
  QList<RepositoryRow*> rowsAhead_;
  QTimer listTurn_;
  QTimer measureTurn_;
  /// Shows the row with the keyboard once a layout has moved it.
  QTimer revealTurn_;
  /// The control of a row that has the keyboard, and that row.
  QPointer<QWidget> focusControl_;
  QPointer<RepositoryRow> focusRow_;
  QMetaObject::Connection focusFollowing_;
  bool holdingOrder_ = false;
  /// The pointer kept an order that differs from the model's.
  bool orderPending_ = false;
  RowHover* hover_ = nullptr;
  QWidget* issues_ = nullptr;
  QWidget* footer_ = nullptr;
  QPushButton* checkForUpdates_ = nullptr;
  QLabel* lastScan_ = nullptr;
  SheetHost* sheets_ = nullptr;
  /// The cleanup selection on show; its going calls presentCleanup.
  bool showingCleanup_ = false;
};

}  // namespace orvane
