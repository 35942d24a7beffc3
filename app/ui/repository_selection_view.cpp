/*
 * Lets the user choose which repositories of one folder search to add, and lists the scan's
 * issues. A click goes through call to the model under the selection's id; the model's change
 * signal leads followModel to the copy with that id, and setSelection stores it and renders.
 * Render overwrites the controls from selection_, so they hold no state of their own. Rows and
 * issue lines are rebuilt only when they differ from shownRepositories_ and shownIssues_.
 */
#include "app/ui/repository_selection_view.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QStyle>

#include <algorithm>

#include "app/ui/app_model.h"
#include "app/ui/discovery_progress.h"
#include "app/ui/view_style.h"

namespace orvane {

namespace {

// Pixels reckoned for one row when the list is sized; the row itself is not held to it.
constexpr int kRowHeight = 54;
constexpr int kMaximumListHeight = 240;

QPushButton* button(const QString& text, const QString& objectName, QWidget* parent) {
  auto* made = new QPushButton(text, parent);
  made->setObjectName(objectName);
  return made;
}

}  // namespace

// Keeps its own copy of the selection, so the view can still draw after the model has dropped the
// search. The progress header holds a second copy and follows the model by itself.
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
  empty_->setWordWrap(true);
  summary_->setWordWrap(true);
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

// Creates the widgets that render writes to, so the constructor must call it before the first
// render. Texts that depend on the selection start empty and are filled there.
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
  list_->setWidgetResizable(true);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new QWidget(list_);
  rows_ = new QVBoxLayout(content);
  rows_->setSpacing(12);
  // Keeps the rows together at the top instead of spreading them when the list is taller than they
  // need.
  rows_->setAlignment(Qt::AlignTop | Qt::AlignLeading);
  list_->setWidget(content);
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
  // Uses clicked rather than toggled: the setChecked in render emits toggled but not clicked, so a
  // redraw does not write back to the model.
  connect(watch_, &QCheckBox::clicked, this, [this](bool on) {
    call([on](AppModel& model, const QUuid& id) { model.setWatchFolders(on, id); });
  });
  connect(add_, &QPushButton::clicked, this, [this] {
    call([](AppModel& model, const QUuid& id) { model.addSelectedRepositories(id); });
  });
  return choices_;
}

void RepositorySelectionView::call(
    const std::function<void(AppModel&, const QUuid&)>& operation) {
  // The owner may delete this view while the model announces the change, so
  // the id is a copy and nothing here is touched once the view is gone.
  const QUuid id = selection_.id;
  QPointer<RepositorySelectionView> alive(this);
  // If the model announces the change during this call, followModel has already refreshed
  // selection_ before the render below.
  operation(model_, id);
  // Shows the model's copy again, so a control the model did not follow
  // (the search is gone) shows the last state once more.
  if (alive) render();
}

void RepositorySelectionView::setSelection(const RepositorySelection& selection) {
  selection_ = selection;
  progress_->setSelection(selection);
  render();
}

// The signal does not say which search changed, so this one is looked up by id. Without a match
// selection_ stays as it was.
void RepositorySelectionView::followModel() {
  for (const RepositorySelection& current : model_.repositorySelections()) {
    if (current.id == selection_.id) return setSelection(current);
  }
}

void RepositorySelectionView::render() {
  // While the search runs, neither the empty notice nor the choices show; once it ends, exactly
  // one of them does.
  const bool ended = !selection_.isSearching;
  empty_->setVisible(ended && selection_.repositories.isEmpty());
  choices_->setVisible(ended && !selection_.repositories.isEmpty());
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
  // A changed tick alone leaves the rows in place, which keeps the scroll position and the
  // keyboard focus.
  if (shownRepositories_ != selection_.repositories) {
    // The row is the box's parent, so deleting it takes the box, the path label and their layout
    // along. The pointers in boxes_ dangle until the clear that follows.
    for (QCheckBox* box : boxes_) delete box->parentWidget();
    boxes_.clear();
    // The width of the check mark plus its gap to the text, so the path lines up under the name.
    const int indent = style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                       style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    for (const DiscoveredRepository& repository : selection_.repositories) {
      auto* row = new QWidget(rows_->parentWidget());
      auto* lines = new QVBoxLayout(row);
      lines->setSpacing(2);
      lines->setContentsMargins(0, 0, 0, 0);
      auto* box = new QCheckBox(repository.name, row);
      box->setObjectName(QStringLiteral("repository"));
      QFont font = box->font();
      font.setWeight(QFont::Medium);
      box->setFont(font);
      QLabel* path = selectable(secondary(
          styledLabel(repository.path, TextSize::Caption, QStringLiteral("repositoryPath"), row)));
      path->setWordWrap(true);
      path->setContentsMargins(indent, 0, 0, 0);
      lines->addWidget(box);
      lines->addWidget(path);
      rows_->addWidget(row);
      boxes_.append(box);
      // The repository is captured by value because the loop's reference points into selection_,
      // which later updates replace.
      connect(box, &QCheckBox::clicked, this, [this, repository](bool on) {
        call([&](AppModel& model, const QUuid& id) {
          model.selectRepository(repository, id, on);
        });
      });
    }
    shownRepositories_ = selection_.repositories;
    // Three repositories give 162 pixels; five would give 270 and are held to 240, so the list
    // scrolls.
    list_->setFixedHeight(
        std::min(int(selection_.repositories.size()) * kRowHeight, kMaximumListHeight));
  }
  // Runs on each render, with or without a rebuild. Box i stands for shownRepositories_[i], so
  // both lists must keep the same length and order.
  for (qsizetype i = 0; i < boxes_.size(); ++i) {
    boxes_[i]->setChecked(selection_.selected.contains(shownRepositories_[i].repoPath));
  }
}

void RepositorySelectionView::renderIssues() {
  if (shownIssues_ != selection_.issues) {
    // takeAt gives up only the layout item. The label is a child of this view and would stay on
    // screen if it were not deleted too.
    while (QLayoutItem* item = issues_->takeAt(0)) {
      delete item->widget();
      delete item;
    }
    for (const ScanIssue& issue : selection_.issues) {
      QLabel* line = selectable(errorColoured(styledLabel(
          issue.path + QStringLiteral(": ") + issue.error, TextSize::Caption,
          QStringLiteral("issue"), this)));
      issues_->addWidget(line);
    }
    shownIssues_ = selection_.issues;
  }
  summary_->setVisible(!selection_.issues.isEmpty());
  summary_->setText(selection_.issueSummary() + tr(". You can add the repositories found."));
}

}  // namespace orvane
