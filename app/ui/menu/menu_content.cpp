#include "app/ui/menu/menu_content.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "app/core/presentation/menu_presentation.h"
#include "app/ui/menu/action_confirmation.h"
#include "app/ui/model/app_model.h"
#include "app/ui/menu/cleanup_selection.h"
#include "app/ui/menu/commit_preview.h"
#include "app/ui/menu/menu_window.h"
#include "app/ui/menu/repository_row.h"
#include "app/ui/menu/row_column.h"
#include "app/ui/menu/row_hover.h"
#include "app/ui/menu/sheet_host.h"
#include "app/ui/menu/size_refresh.h"
#include "app/ui/view_style.h"

namespace orvane {

namespace {

constexpr int kMenuWidth = 460;
constexpr int kPadding = 16;

/// The height a section takes at the menu's inner width.
double heightOf(QWidget* section) {
  const int width = kMenuWidth - 2 * kPadding;
  return section->hasHeightForWidth() ? section->heightForWidth(width)
                                      : section->sizeHint().height();
}

double initialScreenHeight(std::optional<double> given) {
  if (given) return *given;
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry().height() : 800;
}

}  // namespace

double menuListHeight(const MenuHeights& heights, double screenHeight) {
  const double header = heights.value(QStringLiteral("header"), 60);
  const double footer = heights.value(QStringLiteral("footer"), 70);
  const double list = heights.value(QStringLiteral("list"), 1);
  return MenuPresentation::listHeight(list, screenHeight - header - footer - 72);
}

MenuContent::MenuContent(AppModel& model, Updater& updater, MenuEnvironment environment,
                         std::optional<MenuHeights> snapshotHeights,
                         std::optional<double> screenHeight, QWidget* parent)
    : QWidget(parent),
      model_(model),
      updater_(updater),
      environment_(std::move(environment)),
      snapshotHeights_(std::move(snapshotHeights)),
      heights_(snapshotHeights_.value_or(MenuHeights())),
      screenHeight_(initialScreenHeight(screenHeight)) {
  setObjectName(QStringLiteral("menuContent"));
  setFixedWidth(kMenuWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  column->setSpacing(12);

  header_ = buildHeader();
  column->addWidget(header_);
  searches_ = new QWidget(this);
  searches_->setObjectName(QStringLiteral("searches"));
  auto* searches = new QVBoxLayout(searches_);
  searches->setContentsMargins(0, 0, 0, 0);
  searches->setSpacing(12);
  column->addWidget(searches_);

  list_ = new QWidget;
  list_->setObjectName(QStringLiteral("repositoryList"));
  auto* list = new QVBoxLayout(list_);
  list->setContentsMargins(0, 0, 0, 0);
  list->setSpacing(6);
  emptyText_ = wrapping(secondary(new QLabel(list_)));
  emptyText_->setObjectName(QStringLiteral("emptyText"));
  emptyText_->setContentsMargins(0, 16, 0, 16);
  list->addWidget(emptyText_);
  rowsBox_ = new QWidget(list_);
  rows_ = new RowColumn(rowsBox_, 6);
  list->addWidget(rowsBox_);
  issues_ = new QWidget(list_);
  auto* issues = new QVBoxLayout(issues_);
  issues->setContentsMargins(0, 0, 0, 0);
  issues->setSpacing(6);
  list->addWidget(issues_);
  list->addStretch();
  hover_ = new RowHover(list_, this);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("listScroll"));
  scroll_->setWidget(list_);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Tab stops at the controls, not at the scrolling frame around them.
  scroll_->setFocusPolicy(Qt::NoFocus);
  scroll_->viewport()->installEventFilter(this);
  column->addWidget(scroll_);

  footer_ = buildFooter();
  column->addWidget(footer_);
  // A sheet taller than the menu makes it grow: the room is below the footer.
  column->addStretch();
  sheets_ = new SheetHost(this);
  connect(hover_, &RowHover::hoverChanged, this, &MenuContent::updateHold);
  // Timers, not posted calls: a posted call runs in the same turn as the
  // layout passes it causes, and the pointer and the keyboard would wait.
  for (QTimer* turn : {&listTurn_, &measureTurn_, &revealTurn_}) {
    turn->setSingleShot(true);
    turn->setInterval(0);
  }
  connect(&listTurn_, &QTimer::timeout, this, [this] {
    if (rowsPending_.isEmpty()) {
      refreshList();
    } else {
      makePendingRows();
    }
  });
  connect(&measureTurn_, &QTimer::timeout, this, &MenuContent::measure);
  connect(&revealTurn_, &QTimer::timeout, this, &MenuContent::revealFocus);
  connect(sheets_, &SheetHost::keyboardReturns, this, &MenuContent::returnKeyboard);
  focusFollowing_ = connect(qApp, &QApplication::focusChanged, this,
                            [this](QWidget*, QWidget* now) { followFocus(now); });

  // The header and the footer are small and follow at once; the list follows
  // a burst of changes once.
  auto header = [this] {
    refreshHeader();
    scheduleMeasure();
  };
  for (auto changed : {&AppModel::repositoriesChanged, &AppModel::isBusyChanged,
                       &AppModel::errorMessageChanged, &AppModel::hasRefreshedChanged,
                       &AppModel::configurationFaultChanged}) {
    connect(&model_, changed, this, header);
  }
  for (auto changed : {&AppModel::repositoriesChanged, &AppModel::configurationChanged,
                       &AppModel::configurationLoadedChanged, &AppModel::hasRefreshedChanged}) {
    connect(&model_, changed, this, &MenuContent::scheduleList);
  }
  connect(&model_, &AppModel::scanIssuesChanged, this, [this] {
    refreshIssues();
    scheduleMeasure();
  });
  connect(&model_, &AppModel::repositorySelectionsChanged, this, [this] {
    refreshSearches();
    scheduleMeasure();
  });
  connect(&model_, &AppModel::lastScanChanged, this, &MenuContent::refreshFooter);
  connect(&updater_, &Updater::canCheckForUpdatesChanged, this, &MenuContent::refreshFooter);
  connect(&model_, &AppModel::actionPromptChanged, this, &MenuContent::presentActionPrompt);
  connect(&model_, &AppModel::cleanupSelectionChanged, this,
          &MenuContent::presentCleanupSelection);
  refreshHeader();
  refreshSearches();
  refreshList(true);
  refreshIssues();
  refreshFooter();
  measure();
  presentActionPrompt();
  presentCleanupSelection();
}

MenuContent::~MenuContent() {
  // The rows going after this, one with the keyboard moves it: no longer
  // to be followed by what is gone.
  disconnect(focusFollowing_);
}

void MenuContent::scheduleList() {
  // The rows left for later are of an order that may be gone: a whole pass
  // looks at the model again.
  rowsPending_.clear();
  listTurn_.start();
}

void MenuContent::scheduleMeasure() { measureTurn_.start(); }

void MenuContent::measure() {
  measureTurn_.stop();
  if (!snapshotHeights_) {
    // Only what can have changed is laid out afresh: the small sections and
    // the rows whose look changed; every other row keeps its cached height.
    for (QWidget* section : {header_, footer_, issues_, searches_, static_cast<QWidget*>(emptyText_)}) {
      refreshSizes(section);
    }
    for (RepositoryRow* row : std::as_const(rowsChanged_)) refreshSizes(row);
    rowsChanged_.clear();
    rows_->invalidate();
    rowsBox_->updateGeometry();
    list_->layout()->invalidate();
    heights_ = {{QStringLiteral("header"), heightOf(header_)},
                {QStringLiteral("list"), heightOf(list_)},
                {QStringLiteral("footer"), heightOf(footer_)}};
  }
  scroll_->setFixedHeight(qRound(menuListHeight(heights_, screenHeight_)));
}

void MenuContent::setScreenHeight(double height) {
  if (snapshotHeights_ || height == screenHeight_) return;
  screenHeight_ = height;
  measure();
}

void MenuContent::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Opened again with a sheet up: the keyboard is in the sheet, not nowhere.
  sheets_->focusSheet();
  followScreen();
  measure();
  hover_->followWindow(window());
  hover_->updateLater();
}

void MenuContent::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  hover_->clear();
  // The menu closed: the rows take the model's order for the next opening.
  updateHold();
}

bool MenuContent::event(QEvent* event) {
  // Placed in the menu's window: its room counts before it first shows.
  if (event->type() == QEvent::ParentChange) followScreen();
  return QWidget::event(event);
}

bool MenuContent::eventFilter(QObject* watched, QEvent* event) {
  if (watched == focusRow_ && event->type() == QEvent::Move) revealTurn_.start();
  if (watched == focusControl_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool acts = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    if (acts && !inView(focusControl_)) {
      revealFocus();
      return true;
    }
  }
  if (watched == scroll_->viewport() &&
      (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
    updateHold();
  }
  return QWidget::eventFilter(watched, event);
}

bool MenuContent::pointerOverList() const {
  if (!isVisible() || sheets_->sheet()) return false;
  const QPoint pointer = QCursor::pos();
  const QWidget* viewport = scroll_->viewport();
  const QRect shown(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());
  return shown.contains(pointer) || hover_->pointerOnPreview();
}

void MenuContent::updateHold() {
  const bool hold = pointerOverList();
  if (hold == holdingOrder_) return;
  holdingOrder_ = hold;
  if (!hold && orderPending_) {
    // Now, not later: a closing menu opens again in the new order.
    refreshList();
    measure();
  }
}

void MenuContent::followScreen() {
  if (snapshotHeights_) return;
  // The menu's own window knows the room beside the tray icon; any other
  // window has its screen's available height.
  if (auto* menuWindow = qobject_cast<MenuWindow*>(window())) {
    connect(menuWindow, &MenuWindow::roomChanged, this, &MenuContent::setScreenHeight,
            Qt::UniqueConnection);
    setScreenHeight(menuWindow->room());
    return;
  }
  QWindow* window = this->window()->windowHandle();
  if (!window) return;
  connect(window, &QWindow::screenChanged, this, &MenuContent::reportScreen,
          Qt::UniqueConnection);
  reportScreen(window->screen());
}

void MenuContent::reportScreen(QScreen* screen) {
  if (!screen) return;
  const double height = screen->availableGeometry().height();
  // Never inside a layout pass: the change is applied on a later turn.
  QTimer::singleShot(0, this, [this, height] { setScreenHeight(height); });
}

void MenuContent::presentActionPrompt() {
  const std::optional<ActionPrompt>& prompt = model_.actionPrompt();
  auto* shown = qobject_cast<ActionConfirmation*>(sheets_->sheet());
  if (!prompt) {
    if (shown) sheets_->dismiss();
    sheetChanged();
    return;
  }
  // A prompt that changed under its sheet (the refresh that held its
  // confirmation made it ask more) gets a sheet of its own.
  if (shown && shown->prompt() == *prompt) return;
  sheets_->present(new ActionConfirmation(model_, *prompt));
  sheetChanged();
}

void MenuContent::presentCleanupSelection() {
  const std::optional<QString>& selection = model_.cleanupSelection();
  auto* shown = qobject_cast<CleanupSelection*>(sheets_->sheet());
  if (selection) {
    if (shown && shown->repositoryPath() == *selection) return;
    showingCleanup_ = true;
    sheets_->present(new CleanupSelection(model_, *selection));
    sheetChanged();
    return;
  }
  if (!showingCleanup_) return;
  showingCleanup_ = false;
  if (shown) sheets_->dismiss();
  // However the sheet went, a candidate chosen in it becomes a request now.
  model_.presentCleanup();
  sheetChanged();
}

void MenuContent::returnKeyboard(QWidget* opener) {
  for (QWidget* up = opener; up && up != this; up = up->parentWidget()) {
    if (auto* row = qobject_cast<RepositoryRow*>(up)) {
      row->takeKeyboard(opener);
      return;
    }
  }
  if (opener && opener->isEnabled() && opener->isVisibleTo(this)) {
    opener->setFocus(Qt::OtherFocusReason);
    return;
  }
  // As when the menu opens: nothing has the keyboard, and nothing acts unseen.
  window()->setFocus(Qt::OtherFocusReason);
}

void MenuContent::followFocus(QWidget* now) {
  // A window of a row's own (the menu "More" opens) is not in the list.
  RepositoryRow* row = nullptr;
  for (QWidget* up = now; up && !up->isWindow() && !row; up = up->parentWidget()) {
    row = qobject_cast<RepositoryRow*>(up);
  }
  if (row && !list_->isAncestorOf(row)) row = nullptr;
  if (focusControl_) focusControl_->removeEventFilter(this);
  if (focusRow_) focusRow_->removeEventFilter(this);
  focusControl_ = row ? now : nullptr;
  focusRow_ = row;
  if (!row) return;
  row->installEventFilter(this);
  if (now != row) now->installEventFilter(this);
  revealFocus();
}

void MenuContent::revealFocus() {
  revealTurn_.stop();
  if (!focusRow_) return;
  // The whole row where it fits, and at least its control where it does not.
  scroll_->ensureWidgetVisible(focusRow_, 0, 0);
  if (focusControl_ && focusControl_ != focusRow_) {
    scroll_->ensureWidgetVisible(focusControl_, 0, 0);
  }
}

bool MenuContent::inView(const QWidget* control) const {
  const QWidget* viewport = scroll_->viewport();
  const QRect area(control->mapTo(viewport, QPoint(0, 0)), control->size());
  return viewport->rect().contains(area);
}

void MenuContent::sheetChanged() {
  // A sheet covers the rows now; one that went may be followed by the next
  // (a cleanup's confirmation), so the rows are looked at once that is shown.
  if (sheets_->sheet()) {
    hover_->update();
  } else {
    hover_->updateLater();
  }
}

}  // namespace orvane
