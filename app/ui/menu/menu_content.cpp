#include "app/ui/menu/menu_content.h"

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
#include "app/ui/menu/row_hover.h"
#include "app/ui/menu/sheet_host.h"
#include "app/ui/view_style.h"

namespace orvane {

namespace {

constexpr int kWidth = 460;
constexpr int kPadding = 16;

/// The height a section takes at the menu's inner width, laid out afresh.
double laidOutHeight(QWidget* section) {
  // Drops every cached size below, as a pass of the window's layout would.
  for (QWidget* widget : section->findChildren<QWidget*>()) widget->updateGeometry();
  for (QLayout* layout : section->findChildren<QLayout*>()) layout->invalidate();
  const int width = kWidth - 2 * kPadding;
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
  setFixedWidth(kWidth);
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
  auto* rows = new QWidget(list_);
  rows_ = new QVBoxLayout(rows);
  rows_->setContentsMargins(0, 0, 0, 0);
  rows_->setSpacing(6);
  list->addWidget(rows);
  issues_ = new QWidget(list_);
  auto* issues = new QVBoxLayout(issues_);
  issues->setContentsMargins(0, 0, 0, 0);
  issues->setSpacing(6);
  list->addWidget(issues_);
  list->addStretch();
  hover_ = new RowHover(list_);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("listScroll"));
  scroll_->setWidget(list_);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  column->addWidget(scroll_);

  footer_ = buildFooter();
  column->addWidget(footer_);
  sheets_ = new SheetHost(this);

  auto sections = [this] {
    refreshHeader();
    refreshSearches();
    refreshList();
    refreshFooter();
    measure();
  };
  for (auto changed : {&AppModel::repositoriesChanged, &AppModel::configurationChanged,
                       &AppModel::scanIssuesChanged, &AppModel::isBusyChanged,
                       &AppModel::errorMessageChanged, &AppModel::repositorySelectionsChanged,
                       &AppModel::lastScanChanged, &AppModel::actionErrorsChanged,
                       &AppModel::cleanupCandidatesChanged, &AppModel::isStaleChanged}) {
    connect(&model_, changed, this, sections);
  }
  connect(&updater_, &Updater::canCheckForUpdatesChanged, this, [this] { refreshFooter(); });
  connect(&model_, &AppModel::actionPromptChanged, this, &MenuContent::presentActionPrompt);
  connect(&model_, &AppModel::cleanupSelectionChanged, this,
          &MenuContent::presentCleanupSelection);
  sections();
  presentActionPrompt();
  presentCleanupSelection();
}

MenuContent::~MenuContent() = default;

void MenuContent::measure() {
  if (!snapshotHeights_) {
    heights_ = {{QStringLiteral("header"), laidOutHeight(header_)},
                {QStringLiteral("list"), laidOutHeight(list_)},
                {QStringLiteral("footer"), laidOutHeight(footer_)}};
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
  measure();
  followScreen();
  hover_->updateLater();
}

void MenuContent::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  hover_->clear();
}

void MenuContent::followScreen() {
  QWindow* window = this->window()->windowHandle();
  if (snapshotHeights_ || !window) return;
  auto report = [this](QScreen* screen) {
    if (!screen) return;
    const double height = screen->availableGeometry().height();
    // Never inside a layout pass: the change is applied on a later turn.
    QTimer::singleShot(0, this, [this, height] { setScreenHeight(height); });
  };
  if (!followingScreen_) {
    followingScreen_ = true;
    connect(window, &QWindow::screenChanged, this, report);
  }
  report(window->screen());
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
