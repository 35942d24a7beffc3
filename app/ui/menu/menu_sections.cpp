// The menu's sections: header, search blocks, repository list and footer.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "app/core/foundation/shown_text.h"
#include "app/core/presentation/menu_presentation.h"
#include "app/ui/activity_indicator.h"
#include "app/ui/model/app_model.h"
#include "app/ui/settings/discovery_progress.h"
#include "app/ui/menu/enter_key.h"
#include "app/ui/menu/focus_ring.h"
#include "app/ui/menu/menu_content.h"
#include "app/ui/menu/rescan_button.h"
#include "app/ui/menu/repository_row.h"
#include "app/ui/menu/row_hover.h"
#include "app/ui/menu/sheet_host.h"
#include "app/ui/view_style.h"
#include "app/ui/wrapping_text.h"

namespace orvane {

namespace {

/// How long one turn of the event loop may spend making new rows; the rest
/// follow on later turns, so the window keeps answering.
constexpr qint64 kRowsBudgetMilliseconds = 12;

/// Removes every item of `layout`, deleting its widgets once control
/// returns to the event loop (one of them may be the one that asked).
void clearLater(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
}

/// How many of the scan's errors the header shows; any more wait below the
/// list, so that the header never takes the list's room.
constexpr qsizetype kHeaderScanErrors = 3;

/// How many lines of one scan error the header shows before the rest
/// scrolls within it: a long message must not take the list's room.
constexpr int kHeaderErrorLines = 5;

/// One scan issue: its path, and under it the engine's words in red, on at
/// most `errorLines` lines when that is not 0.
QWidget* issueBlock(const ScanIssue& issue, int padding, int errorLines = 0) {
  auto* block = new QWidget;
  block->setObjectName(QStringLiteral("scanIssue"));
  auto* column = new QVBoxLayout(block);
  column->setContentsMargins(0, padding, 0, padding);
  // A path or message of one long word wraps anywhere rather than run past the edge.
  column->addWidget(new WrappedText(shownLine(issue.path), QStringLiteral("path"), TextSize::Caption));
  auto* error = new SelectableText(shownText(issue.error), QStringLiteral("error"), TextSize::Body);
  error->setMaximumLines(errorLines);
  column->addWidget(errorText(error));
  return block;
}

/// Adds `widget` at `position` (the end when -1) and shows it, so that the
/// measurement that follows counts it before the window shows again.
void addShown(QLayout* layout, QWidget* widget, int position = -1) {
  if (auto* box = qobject_cast<QBoxLayout*>(layout); box && position >= 0) {
    box->insertWidget(position, widget);
  } else {
    layout->addWidget(widget);
  }
  widget->show();
}

}  // namespace

QString timeOfDay(const QTime& time, const QLocale& locale) {
  // The locale's short time format, less its seconds where it has them.
  QString format = locale.timeFormat(QLocale::ShortFormat);
  format.remove(QRegularExpression(QStringLiteral("[:.]?s+")));
  return locale.toString(time, format.trimmed());
}

QWidget* MenuContent::buildHeader() {
  auto* header = new QWidget(this);
  header->setObjectName(QStringLiteral("header"));
  auto* column = new QVBoxLayout(header);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);

  auto* top = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(styledLabel(tr("orvane"), TextSize::Headline, QStringLiteral("product")));
  summary_ = secondary(styledLabel({}, TextSize::Body, QStringLiteral("summary")));
  titles->addWidget(summary_);
  top->addLayout(titles);
  top->addStretch();

  rescanBox_ = new QStackedWidget;
  rescanBox_->setObjectName(QStringLiteral("rescanBox"));
  rescanBox_->setFixedSize(24, 24);
  // The box shows the keyboard where the button was while the button
  // cannot take it; the button's own ring is drawn over the box's.
  showFocusRing(rescanBox_);
  rescan_ = clickOnEnter(new RescanButton);
  // Flat, its style's own mark of the focus is too faint to find.
  ringFocus(rescan_);
  rescan_->setObjectName(QStringLiteral("rescan"));
  connect(rescan_, &QToolButton::clicked, this, [this] { model_.rescan(); });
  auto* busy = new ActivityIndicator;
  busy->setObjectName(QStringLiteral("refreshing"));
  busy->setAccessibleName(tr("Refreshing repositories"));
  auto* busyBox = new QWidget;
  auto* centred = new QHBoxLayout(busyBox);
  centred->setContentsMargins(0, 0, 0, 0);
  centred->addWidget(busy, 0, Qt::AlignCenter);
  rescanBox_->addWidget(rescan_);
  rescanBox_->addWidget(busyBox);
  top->addWidget(rescanBox_, 0, Qt::AlignVCenter);
  column->addLayout(top);

  error_ = selectable(errorColoured(styledLabel({}, TextSize::Body, QStringLiteral("error"))));
  column->addWidget(error_);
  // The scan's errors stop every action: they stand where the user looks
  // first, not below rows that may run to thousands.
  scanErrors_ = new QWidget(header);
  scanErrors_->setObjectName(QStringLiteral("scanErrors"));
  auto* errors = new QVBoxLayout(scanErrors_);
  errors->setContentsMargins(0, 0, 0, 0);
  errors->setSpacing(6);
  scanErrors_->hide();
  column->addWidget(scanErrors_);
  return header;
}

void MenuContent::refreshHeader() {
  // Checking is said only while a scan can run; while the configuration
  // file cannot be used none runs, and the error under this says why.
  const AppModel::ConfigurationFault fault = model_.configurationFault();
  if (fault == AppModel::ConfigurationFault::Unreadable) {
    summary_->setText(tr("Configuration file cannot be read"));
    rescan_->setToolTip(tr("Rescanning waits until the configuration file can be read"));
  } else if (fault == AppModel::ConfigurationFault::Uncreatable) {
    summary_->setText(tr("Configuration file cannot be created"));
    rescan_->setToolTip(tr("Rescanning waits until the configuration file can be created"));
  } else {
    // Nothing is said about the repositories until a scan has answered.
    summary_->setText(model_.hasRefreshed()
                          ? MenuPresentation::waitingSummary(model_.totalCommits())
                          : tr("Checking repositories…"));
    rescan_->setToolTip(tr("Rescan watched folders"));
  }
  showRescanControl(model_.isBusy(), fault == AppModel::ConfigurationFault::None);
  const std::optional<QString>& error = model_.errorMessage();
  error_->setText(shownText(error.value_or(QString())));
  error_->setVisible(error.has_value());
}

void MenuContent::showRescanControl(bool busy, bool enabled) {
  QWidget* focused = window()->focusWidget();
  const bool keyboardHere =
      focused && (focused == rescanBox_ || rescanBox_->isAncestorOf(focused));
  const bool buttonTakesIt = !busy && enabled;
  // Handed over before the button goes, so that nothing else takes it.
  if (keyboardHere && !buttonTakesIt) rescanBox_->setFocus(Qt::OtherFocusReason);
  rescanBox_->setCurrentIndex(busy ? 1 : 0);
  rescan_->setEnabled(enabled);
  // What the box says when it has the keyboard.
  rescanBox_->setAccessibleName(busy ? tr("Refreshing repositories") : rescan_->toolTip());
  if (keyboardHere && buttonTakesIt) rescan_->setFocus(Qt::OtherFocusReason);
}

void MenuContent::refreshSearches() {
  QLayout* blocks = searches_->layout();
  const QList<RepositorySelection>& selections = model_.repositorySelections();
  QSet<QUuid> listed;
  for (const RepositorySelection& selection : selections) listed.insert(selection.id);
  for (auto block = searchBlocks_.begin(); block != searchBlocks_.end();) {
    if (listed.contains(block.key())) {
      ++block;
      continue;
    }
    const QList<QWidget*> going{block->progress, block->review};
    handKeyboardOn(going);
    for (QWidget* widget : going) {
      blocks->removeWidget(widget);
      // Its own Cancel may be what asked.
      widget->hide();
      widget->deleteLater();
    }
    block = searchBlocks_.erase(block);
  }
  // Searches are only ever added at the end: a new block follows the others.
  for (const RepositorySelection& selection : selections) {
    SearchBlock& block = searchBlocks_[selection.id];
    if (!block.progress) {
      // The progress follows its search itself.
      block.progress = new DiscoveryProgress(model_, selection);
      for (QAbstractButton* button : block.progress->findChildren<QAbstractButton*>()) {
        ringFocus(clickOnEnter(button));
      }
      addShown(blocks, block.progress);
      block.review = clickOnEnter(new QPushButton(tr("Review repositories…")));
      // The style's own mark of the focus is a thin border, hard to find.
      ringFocus(block.review);
      block.review->setObjectName(QStringLiteral("reviewRepositories"));
      connect(block.review, &QPushButton::clicked, this, &MenuContent::openSettings);
      addShown(blocks, block.review);
    }
    block.review->setVisible(!selection.isSearching);
  }
  searches_->setVisible(!selections.isEmpty());
}

void MenuContent::handKeyboardOn(const QList<QWidget*>& going) {
  const auto isGoing = [&going](const QWidget* widget) {
    return std::any_of(going.cbegin(), going.cend(), [widget](const QWidget* gone) {
      return gone == widget || gone->isAncestorOf(widget);
    });
  };
  QWidget* focused = window()->focusWidget();
  if (!focused || !isGoing(focused)) return;
  const QList<QWidget*> stops = focusStops();
  const qsizetype at = stops.indexOf(focused);
  const auto takes = [&](const QWidget* stop) {
    return !isGoing(stop) && stop->isVisibleTo(this) && stop->isEnabled();
  };
  for (qsizetype next = at + 1; next < stops.size(); ++next) {
    if (takes(stops.at(next))) return stops.at(next)->setFocus(Qt::OtherFocusReason);
  }
  for (qsizetype before = at - 1; before >= 0; --before) {
    if (takes(stops.at(before))) return stops.at(before)->setFocus(Qt::OtherFocusReason);
  }
}

void MenuContent::refreshList(bool unhurried) {
  listTurn_.stop();
  // Without a loaded configuration the header's error says why, and the
  // settings it would point to are disabled; before a scan has answered
  // there is nothing to say yet.
  const bool empty = model_.repositories().isEmpty() && model_.configurationLoaded() &&
                     model_.hasRefreshed();
  emptyText_->setVisible(empty);
  emptyText_->setText(model_.configuration().watchedFolders.isEmpty()
                          ? tr("Add a watched folder in Settings to get started.")
                          : tr("No repositories found."));

  // Rows keep their identity (hover, preview, focus) for as long as their
  // branch is listed; a changed branch changes only its own row.
  QElapsedTimer spent;
  spent.start();
  const QList<Repository> repositories = model_.menuRepositories();
  QSet<QString> listed;
  for (const Repository& repository : repositories) {
    listed.insert(repository.id());
    if (RepositoryRow* row = rowsById_.value(repository.id())) {
      row->setGone(false);
      row->setRepository(repository);
    }
  }
  for (auto row = rowsById_.begin(); row != rowsById_.end();) {
    if (listed.contains(row.key())) {
      ++row;
    } else if (holdingOrder_) {
      // Its place stays taken until the pointer leaves the list.
      row.value()->setGone(true);
      ++row;
    } else {
      RepositoryRow* gone = row.value();
      rows_->removeWidget(gone);
      rowsShown_.removeOne(gone);
      rowsChanged_.remove(gone);
      gone->hide();
      gone->deleteLater();
      row = rowsById_.erase(row);
    }
  }
  rowsAhead_.clear();
  placeRows(repositories, unhurried, spent);
}

void MenuContent::makePendingRows() {
  // The model is as it was when the pass that left these began: the rows
  // made since then are in place.
  QElapsedTimer spent;
  spent.start();
  placeRows(rowsPending_, false, spent);
}

void MenuContent::placeRows(QList<Repository> repositories, bool unhurried,
                            const QElapsedTimer& spent) {
  rowsPending_.clear();
  QList<RepositoryRow*> order = rowsAhead_;
  // Showing a row lays out every row again while the layout is on: it is
  // off while rows come and go, and lays them out once afterwards. A new
  // row shows as it is made, so that the turn's share counts that too.
  rows_->setEnabled(false);
  for (qsizetype index = 0; index < repositories.size(); ++index) {
    const Repository& repository = repositories.at(index);
    RepositoryRow* row = rowsById_.value(repository.id());
    if (!row && rowsPending_.isEmpty() &&
        (unhurried || spent.elapsed() < kRowsBudgetMilliseconds)) {
      row = makeRow(repository);
      row->show();
    }
    if (!row) {
      // Made on later turns, from here on; the rows that are made keep
      // their places meanwhile.
      if (rowsPending_.isEmpty()) rowsPending_ = repositories.mid(index);
      continue;
    }
    order.append(row);
    if (rowsPending_.isEmpty()) rowsAhead_.append(row);
  }
  layOutRows(order);
  rows_->setEnabled(true);
  if (!rowsPending_.isEmpty()) listTurn_.start();
  scheduleMeasure();
}

RepositoryRow* MenuContent::makeRow(const Repository& repository) {
  auto* row = new RepositoryRow(model_, repository, rowsBox_);
  hover_->watch(row);
  connect(row, &RepositoryRow::lookChanged, this, [this, row] {
    rowsChanged_.insert(row);
    scheduleMeasure();
  });
  rowsById_.insert(repository.id(), row);
  return row;
}

void MenuContent::layOutRows(const QList<RepositoryRow*>& order) {
  QList<RepositoryRow*> placed = order;
  orderPending_ = false;
  if (holdingOrder_) {
    // The rows on show keep their places; new ones come after them.
    placed = rowsShown_;
    const QSet<RepositoryRow*> shown(rowsShown_.cbegin(), rowsShown_.cend());
    for (RepositoryRow* row : order) {
      if (!shown.contains(row)) placed.append(row);
    }
    orderPending_ = placed != order;
  }
  if (placed == rowsShown_) return;
  // When the rows on show keep their places and new ones only follow them,
  // only those are added: the others keep their items, and the sizes these
  // know. Otherwise every row gets its place anew.
  const bool following = placed.size() > rowsShown_.size() &&
                         std::equal(rowsShown_.cbegin(), rowsShown_.cend(), placed.cbegin());
  if (!following) {
    while (rows_->count() > 0) delete rows_->takeAt(rows_->count() - 1);
  }
  for (qsizetype index = following ? rowsShown_.size() : 0; index < placed.size(); ++index) {
    // The row is the box's child and out of the layout already: the layout
    // need not look for it.
    rows_->addItem(new QWidgetItemV2(placed.at(index)));
  }
  rows_->invalidate();
  rowsShown_ = placed;
}

QList<QWidget*> MenuContent::focusStops() const {
  auto controls = [](const QWidget* section) {
    QList<QWidget*> found;
    for (QWidget* control : section->findChildren<QWidget*>()) {
      if (control->focusPolicy() & Qt::TabFocus) found.append(control);
    }
    return found;
  };
  QList<QWidget*> stops = controls(header_);
  // The box stands in the rescan button's place while it holds the
  // keyboard, and all the while the spinner shows: Tab and Shift+Tab come
  // back to where they left, whether a refresh runs or not.
  if (rescanBox_->currentIndex() != 0 || window()->focusWidget() == rescanBox_) {
    stops.insert(stops.indexOf(rescan_) + 1, rescanBox_);
  }
  stops += controls(searches_);
  for (const RepositoryRow* row : std::as_const(rowsShown_)) stops += row->focusStops();
  return stops + controls(footer_);
}

bool MenuContent::focusNextPrevChild(bool next) {
  // A sheet keeps the keyboard among its own controls; what it covers is disabled.
  if (sheets_->sheet()) return QWidget::focusNextPrevChild(next);
  // Rows are made after the footer and move about, so the widgets' own
  // chain cannot give the menu's order: header, rows, footer.
  const QList<QWidget*> stops = focusStops();
  const qsizetype count = stops.size();
  const qsizetype at = stops.indexOf(QApplication::focusWidget());
  for (qsizetype step = 1; step <= count; ++step) {
    const qsizetype start = at < 0 ? (next ? -1 : count) : at;
    QWidget* candidate = stops.at(((start + (next ? step : -step)) % count + count) % count);
    if (candidate->isVisibleTo(this) && candidate->isEnabled()) {
      candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return true;
    }
  }
  return false;
}

void MenuContent::refreshIssues() {
  const QList<ScanIssue>& issues = model_.scanIssues();
  const qsizetype inHeader = std::min(model_.scanErrors().size(), kHeaderScanErrors);
  clearLater(scanErrors_->layout());
  for (qsizetype index = 0; index < inHeader; ++index) {
    addShown(scanErrors_->layout(), issueBlock(issues.at(index), 0, kHeaderErrorLines));
  }
  const qsizetype below = model_.scanErrors().size() - inHeader;
  if (below > 0) {
    addShown(scanErrors_->layout(),
             secondary(styledLabel(below == 1 ? tr("1 more scan error below the list")
                                              : tr("%1 more scan errors below the list").arg(below),
                                   TextSize::Caption, QStringLiteral("moreScanErrors"))));
  }
  scanErrors_->setVisible(inHeader > 0);

  clearLater(issues_->layout());
  for (qsizetype index = inHeader; index < issues.size(); ++index) {
    addShown(issues_->layout(), issueBlock(issues.at(index), 6));
  }
  issues_->setVisible(issues.size() > inHeader);
}

QWidget* MenuContent::buildFooter() {
  auto* footer = new QWidget(this);
  footer->setObjectName(QStringLiteral("footer"));
  auto* column = new QVBoxLayout(footer);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  column->addWidget(divider());

  // The buttons show the keyboard with the rows' ring: the style's own
  // mark of the focus is a thin border, hard to find.
  checkForUpdates_ = clickOnEnter(new QPushButton(tr("Check for Updates…")));
  ringFocus(checkForUpdates_);
  checkForUpdates_->setObjectName(QStringLiteral("checkForUpdates"));
  connect(checkForUpdates_, &QPushButton::clicked, this, [this] {
    if (UpdateFramework* controller = updater_.controller()) controller->checkForUpdates();
  });
  column->addWidget(checkForUpdates_, 0, Qt::AlignLeft);

  auto* bottom = new QHBoxLayout;
  auto* settings = clickOnEnter(new QPushButton(tr("Settings…")));
  ringFocus(settings);
  settings->setObjectName(QStringLiteral("settings"));
  connect(settings, &QPushButton::clicked, this, &MenuContent::openSettings);
  bottom->addWidget(settings);
  bottom->addStretch();
  lastScan_ = secondary(styledLabel({}, TextSize::Caption, QStringLiteral("lastScan")));
  bottom->addWidget(lastScan_);
  auto* quit = clickOnEnter(new QPushButton(tr("Quit")));
  ringFocus(quit);
  quit->setObjectName(QStringLiteral("quit"));
  connect(quit, &QPushButton::clicked, this, [this] {
    if (environment_.terminate) environment_.terminate();
  });
  bottom->addWidget(quit);
  column->addLayout(bottom);
  return footer;
}

void MenuContent::refreshFooter() {
  checkForUpdates_->setEnabled(updater_.canCheckForUpdates());
  const std::optional<QDateTime>& scanned = model_.lastScan();
  lastScan_->setVisible(scanned.has_value());
  if (scanned) {
    // The time of day only, in the user's locale and time zone.
    lastScan_->setText(tr("Last checked ") + timeOfDay(scanned->toLocalTime().time(), QLocale()));
  }
}

void MenuContent::openSettings() {
  if (environment_.openWindow) environment_.openWindow(QStringLiteral("settings"));
  if (environment_.activateApplication) environment_.activateApplication();
}

}  // namespace orvane
