/*
 * Shows the outcome of one folder search: a progress header, the repositories found with a check
 * box each, the bulk and add controls, and the scan's issues. The model owns the choices. Controls
 * change them through call, and the result comes back through followModel and setSelection into
 * render, which redraws from the local copy. The list's height depends on how paths wrap, so it is
 * fitted after a rebuild of the rows and again whenever the list's width changes.
 */
#include "app/ui/settings/repository_selection_view.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QStyle>

#include <algorithm>

#include "app/core/foundation/shown_text.h"
#include "app/ui/literal_text.h"
#include "app/ui/model/app_model.h"
#include "app/ui/settings/discovery_progress.h"
#include "app/ui/view_style.h"
#include "app/ui/wrapping_text.h"

namespace orvane {

namespace {

// The least height counted for a row; fitListHeight goes above it when wrapped paths need more.
constexpr int kRowHeight = 54;
constexpr int kMaximumListHeight = 240;

QPushButton* button(const QString& text, const QString& objectName, QWidget* parent) {
  auto* made = new QPushButton(text, parent);
  made->setObjectName(objectName);
  return made;
}

}  // namespace

// The header is built from selection_ after the argument has been moved into it; the moved-from
// parameter must not be used here. buildChoices has to come before render, which writes to the
// widgets it creates.
RepositorySelectionView::RepositorySelectionView(AppModel& model, RepositorySelection selection,
                                                 QWidget* parent)
    : QWidget(parent),
      model_(model),
      selection_(std::move(selection)),
      progress_(new DiscoveryProgress(model, selection_, this)),
      empty_(secondary(styledLabel(
          tr("No repositories found. Try a folder closer to your projects."), TextSize::Body,
          QStringLiteral("noRepositories"), this))),
      issues_(new QVBoxLayout),
      summary_(secondary(
          styledLabel(QString(), TextSize::Caption, QStringLiteral("issueSummary"), this))) {
  setObjectName(QStringLiteral("repositorySelection"));
  wrapping(empty_);
  wrapping(summary_);
  issues_->setSpacing(12);
  issues_->setContentsMargins(0, 0, 0, 0);

  auto* column = new QVBoxLayout(this);
  column->setSpacing(12);
  column->setContentsMargins(0, 8, 0, 8);
  column->addWidget(progress_);
  column->addWidget(empty_);
  column->addWidget(buildChoices());
  column->addLayout(issues_);
  column->addWidget(summary_);

  connect(&model_, &AppModel::repositorySelectionsChanged, this,
          &RepositorySelectionView::followModel);
  render();
}

QWidget* RepositorySelectionView::buildChoices() {
  choices_ = new QWidget(this);
  auto* column = new QVBoxLayout(choices_);
  column->setSpacing(12);
  column->setContentsMargins(0, 0, 0, 0);

  auto* bulk = new QHBoxLayout;
  QPushButton* all = button(tr("Select all"), QStringLiteral("selectAll"), choices_);
  QPushButton* none = button(tr("Select none"), QStringLiteral("selectNone"), choices_);
  selectedCount_ = secondary(
      styledLabel(QString(), TextSize::Body, QStringLiteral("selectedCount"), choices_));
  bulk->addWidget(all);
  bulk->addWidget(none);
  bulk->addStretch();
  bulk->addWidget(selectedCount_);
  column->addLayout(bulk);

  list_ = new QScrollArea(choices_);
  list_->setObjectName(QStringLiteral("repositoryList"));
  // Lets the content widget follow the viewport's width, which the wrapping of the paths relies
  // on; the horizontal scroll bar is off.
  list_->setWidgetResizable(true);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new QWidget(list_);
  rows_ = new QVBoxLayout(content);
  rows_->setSpacing(12);
  // Rows fill the width, so a path wraps at the list's edge.
  rows_->setAlignment(Qt::AlignTop);
  list_->setWidget(content);
  // Its height follows how its rows wrap at its width.
  list_->installEventFilter(this);
  column->addWidget(list_);

  watch_ = new QCheckBox(choices_);
  watch_->setObjectName(QStringLiteral("watchFolders"));
  column->addWidget(watch_);

  auto* addRow = new QHBoxLayout;
  add_ = button(QString(), QStringLiteral("addRepositories"), choices_);
  addRow->addStretch();
  addRow->addWidget(add_);
  column->addLayout(addRow);

  connect(all, &QPushButton::clicked, this, [this] {
    call([](AppModel& model, const QUuid& id) { model.selectAllRepositories(id, true); });
  });
  connect(none, &QPushButton::clicked, this, [this] {
    call([](AppModel& model, const QUuid& id) { model.selectAllRepositories(id, false); });
  });
  // A click has already flipped the box when this runs. The handler listens to clicked, which
  // setChecked does not emit, so render can set the box without calling the model again.
  connect(watch_, &QCheckBox::clicked, this, [this](bool on) {
    call([on](AppModel& model, const QUuid& id) { model.setWatchFolders(on, id); });
  });
  connect(add_, &QPushButton::clicked, this, [this] {
    call([](AppModel& model, const QUuid& id) { model.addSelectedRepositories(id); });
  });
  return choices_;
}

// The way to the model for each control this view creates. The operation runs to its end before
// call returns, so callers may pass lambdas that capture by reference.
void RepositorySelectionView::call(
    const std::function<void(AppModel&, const QUuid&)>& operation) {
  // The owner may delete this view while the model announces the change, so
  // the id is a copy and nothing here is touched once the view is gone.
  const QUuid id = selection_.id;
  // Turns null when the view is destroyed during the operation, which a plain this pointer could
  // not tell.
  QPointer<RepositorySelectionView> alive(this);
  operation(model_, id);
  // Shows the model's copy again, so a control the model did not follow
  // (the search is gone) shows the last state once more.
  if (alive) render();
}

// Hands the copy to the header as well, so an owner calling this directly updates both. After a
// model signal the header may get the same state twice, which only repeats its render.
void RepositorySelectionView::setSelection(const RepositorySelection& selection) {
  selection_ = selection;
  progress_->setSelection(selection);
  render();
}

// Takes the copy with this view's id and ignores the other searches. When the search is gone,
// nothing is redrawn and the last state stays.
void RepositorySelectionView::followModel() {
  for (const RepositorySelection& current : model_.repositorySelections()) {
    if (current.id == selection_.id) return setSelection(current);
  }
}

// Can run at any time after construction, since it works from selection_ alone. Repeating it with
// the same selection creates no widgets.
void RepositorySelectionView::render() {
  const bool ended = !selection_.isSearching;
  empty_->setVisible(ended && selection_.repositories.isEmpty());
  choices_->setVisible(ended && !selection_.repositories.isEmpty());
  // Comes after the visibility is set but runs even while the choices are hidden, so the rows are
  // kept up to date during the search.
  renderRows();
  selectedCount_->setText(tr("%1 selected").arg(selection_.selected.size()));
  watch_->setText(selection_.folders.size() == 1
                      ? tr("Also watch this folder for new repositories")
                      : tr("Also watch these folders for new repositories"));
  watch_->setChecked(selection_.watchFolders);
  add_->setText(tr("Add %1 repositories").arg(selection_.selected.size()));
  add_->setEnabled(selection_.canAdd());
  renderIssues();
}

void RepositorySelectionView::renderRows() {
  // Ticking a box changes selected but not repositories, so the rows survive it along with the
  // scroll position and focus.
  if (shownRepositories_ != selection_.repositories) {
    // Deletes each whole row through its box, and the layout drops deleted widgets by itself.
    // boxes_ must be cleared before anything reads it again.
    for (QCheckBox* box : boxes_) delete box->parentWidget();
    boxes_.clear();
    const int indent = style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                       style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    for (const DiscoveredRepository& repository : selection_.repositories) {
      auto* row = new QWidget(rows_->parentWidget());
      auto* lines = new QVBoxLayout(row);
      lines->setSpacing(2);
      lines->setContentsMargins(0, 0, 0, 0);
      const QString name = shownLine(repository.name);
      // Qt takes an ampersand in a button's text as a shortcut mark, so the name is not passed as
      // it is.
      auto* box = new QCheckBox(literalButtonText(name), row);
      box->setObjectName(QStringLiteral("repository"));
      QFont font = box->font();
      font.setWeight(QFont::Medium);
      box->setFont(font);
      // A name longer than the row is cut at its edge rather than widen the list.
      box->setSizePolicy(QSizePolicy::Ignored, box->sizePolicy().verticalPolicy());
      box->setToolTip(literalToolTip(name));
      QLabel* path = wrapping(selectable(secondary(styledLabel(
          shownLine(repository.path), TextSize::Caption, QStringLiteral("repositoryPath"), row))));
      path->setContentsMargins(indent, 0, 0, 0);
      lines->addWidget(box);
      lines->addWidget(path);
      rows_->addWidget(row);
      boxes_.append(box);
      // The handler owns a copy of the repository and passes the model that, not the texts
      // prepared for display. The inner lambda may borrow it, because call runs the lambda at
      // once.
      connect(box, &QCheckBox::clicked, this, [this, repository](bool on) {
        call([&](AppModel& model, const QUuid& id) {
          model.selectRepository(repository, id, on);
        });
      });
    }
    // Must be set before fitListHeight, which counts its rows, and before the loop below, which
    // pairs it with boxes_ by index.
    shownRepositories_ = selection_.repositories;
    fitListHeight();
  }
  // Ticks follow the selected repoPath values on each render, so Select all and Select none show
  // without a rebuild.
  for (qsizetype i = 0; i < boxes_.size(); ++i) {
    boxes_[i]->setChecked(selection_.selected.contains(shownRepositories_[i].repoPath));
  }
}

void RepositorySelectionView::fitListHeight() {
  // 54 a row, or what rows with long wrapped paths need at this width, up to
  // 240; beyond that the list scrolls.
  const int frame = 2 * list_->frameWidth();
  const int rows = int(shownRepositories_.size()) * kRowHeight;
  // The rows get the list's width less its frame on both sides, and the frame is added back to the
  // height. heightForWidth gives -1 when the layout has no such dependence; the row count then
  // decides.
  const int content = list_->widget()->heightForWidth(list_->width() - frame) + frame;
  // With three rows the floor is 162: content of 130 gives 162, content of 200 gives 200, and
  // content of 300 is cut to 240.
  list_->setFixedHeight(std::min(std::max(rows, content), kMaximumListHeight));
}

bool RepositorySelectionView::eventFilter(QObject* watched, QEvent* event) {
  // Only a new width changes the wrapping. fitListHeight itself resizes the list in height, and
  // the width test keeps that from triggering another fit.
  if (watched == list_ && event->type() == QEvent::Resize &&
      static_cast<QResizeEvent*>(event)->oldSize().width() != list_->width()) {
    fitListHeight();
  }
  // The event is passed on, so the list still handles its own resize.
  return QWidget::eventFilter(watched, event);
}

void RepositorySelectionView::renderIssues() {
  if (shownIssues_ != selection_.issues) {
    // Deleting the layout item does not delete its label, which belongs to this view, so both go.
    while (QLayoutItem* item = issues_->takeAt(0)) {
      delete item->widget();
      delete item;
    }
    for (const ScanIssue& issue : selection_.issues) {
      // A path or message of one long word wraps anywhere rather than run past the edge.
      issues_->addWidget(errorText(
          new SelectableText(shownLine(issue.path) + QStringLiteral(": ") + shownText(issue.error),
                             QStringLiteral("issue"), TextSize::Caption, this)));
    }
    shownIssues_ = selection_.issues;
  }
  // The summary shows only beside issues; its text is set either way.
  summary_->setVisible(!selection_.issues.isEmpty());
  summary_->setText(selection_.issueSummary() + tr(". You can add the repositories found."));
}

}  // namespace orvane
