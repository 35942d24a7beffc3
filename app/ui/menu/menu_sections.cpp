// The menu's sections: header, search blocks, repository list and footer.

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/core/presentation/menu_presentation.h"
#include "app/ui/activity_indicator.h"
#include "app/ui/model/app_model.h"
#include "app/ui/settings/discovery_progress.h"
#include "app/ui/menu/menu_content.h"
#include "app/ui/menu/rescan_button.h"
#include "app/ui/menu/repository_row.h"
#include "app/ui/menu/row_hover.h"
#include "app/ui/view_style.h"

namespace orvane {

namespace {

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
  auto* rescan = new RescanButton;
  rescan->setObjectName(QStringLiteral("rescan"));
  rescan->setToolTip(tr("Rescan watched folders"));
  connect(rescan, &QToolButton::clicked, this, [this] { model_.rescan(); });
  auto* busy = new ActivityIndicator;
  busy->setObjectName(QStringLiteral("refreshing"));
  busy->setAccessibleName(tr("Refreshing repositories"));
  auto* busyBox = new QWidget;
  auto* centred = new QHBoxLayout(busyBox);
  centred->setContentsMargins(0, 0, 0, 0);
  centred->addWidget(busy, 0, Qt::AlignCenter);
  rescanBox_->addWidget(rescan);
  rescanBox_->addWidget(busyBox);
  top->addWidget(rescanBox_, 0, Qt::AlignVCenter);
  column->addLayout(top);

  error_ = selectable(errorColoured(styledLabel({}, TextSize::Body, QStringLiteral("error"))));
  column->addWidget(error_);
  return header;
}

void MenuContent::refreshHeader() {
  summary_->setText(MenuPresentation::waitingSummary(model_.totalCommits()));
  rescanBox_->setCurrentIndex(model_.isBusy() ? 1 : 0);
  const std::optional<QString>& error = model_.errorMessage();
  error_->setText(error.value_or(QString()));
  error_->setVisible(error.has_value());
}

void MenuContent::refreshSearches() {
  auto* blocks = searches_->layout();
  clearLater(blocks);
  for (const RepositorySelection& selection : model_.repositorySelections()) {
    addShown(blocks, new DiscoveryProgress(model_, selection));
    if (!selection.isSearching) {
      auto* review = new QPushButton(tr("Review repositories…"));
      review->setObjectName(QStringLiteral("reviewRepositories"));
      connect(review, &QPushButton::clicked, this, &MenuContent::openSettings);
      addShown(blocks, review);
    }
  }
  searches_->setVisible(!model_.repositorySelections().isEmpty());
}

void MenuContent::refreshList() {
  // Without a loaded configuration the header's error says why, and the
  // settings it would point to are disabled.
  const bool empty = model_.repositories().isEmpty() && model_.configurationLoaded();
  emptyText_->setVisible(empty);
  emptyText_->setText(model_.configuration().watchedFolders.isEmpty()
                          ? tr("Add a watched folder in Settings to get started.")
                          : tr("No repositories found."));

  // Rows keep their identity (hover and preview) for as long as their branch is listed.
  QMap<QString, RepositoryRow*> kept;
  int position = 0;
  for (const Repository& repository : model_.menuRepositories()) {
    RepositoryRow* row = rowsById_.take(repository.id());
    if (row) {
      row->setRepository(repository);
    } else {
      row = new RepositoryRow(model_, repository);
      hover_->watch(row);
    }
    addShown(rows_, row, position++);
    kept.insert(repository.id(), row);
  }
  for (RepositoryRow* gone : std::as_const(rowsById_)) {
    rows_->removeWidget(gone);
    gone->hide();
    gone->deleteLater();
  }
  rowsById_ = kept;
  refreshIssues();
}

void MenuContent::refreshIssues() {
  clearLater(issues_->layout());
  for (const ScanIssue& issue : model_.scanIssues()) {
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("scanIssue"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 6, 0, 6);
    column->addWidget(wrapping(styledLabel(issue.path, TextSize::Caption, QStringLiteral("path"))));
    column->addWidget(
        selectable(errorColoured(styledLabel(issue.error, TextSize::Body, QStringLiteral("error")))));
    addShown(issues_->layout(), block);
  }
  issues_->setVisible(!model_.scanIssues().isEmpty());
}

QWidget* MenuContent::buildFooter() {
  auto* footer = new QWidget(this);
  footer->setObjectName(QStringLiteral("footer"));
  auto* column = new QVBoxLayout(footer);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  column->addWidget(divider());

  checkForUpdates_ = new QPushButton(tr("Check for Updates…"));
  checkForUpdates_->setObjectName(QStringLiteral("checkForUpdates"));
  connect(checkForUpdates_, &QPushButton::clicked, this, [this] {
    if (UpdateFramework* controller = updater_.controller()) controller->checkForUpdates();
  });
  column->addWidget(checkForUpdates_, 0, Qt::AlignLeft);

  auto* bottom = new QHBoxLayout;
  auto* settings = new QPushButton(tr("Settings…"));
  settings->setObjectName(QStringLiteral("settings"));
  connect(settings, &QPushButton::clicked, this, &MenuContent::openSettings);
  bottom->addWidget(settings);
  bottom->addStretch();
  lastScan_ = secondary(styledLabel({}, TextSize::Caption, QStringLiteral("lastScan")));
  bottom->addWidget(lastScan_);
  auto* quit = new QPushButton(tr("Quit"));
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
