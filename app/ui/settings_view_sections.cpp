// The parts of the settings form that are drawn again from the model's lists
// after every change: rows, messages, the search sections and the sheet.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/ui/action_confirmation.h"
#include "app/ui/app_model.h"
#include "app/ui/interval_stepper.h"
#include "app/ui/repository_selection_view.h"
#include "app/ui/safety_editor.h"
#include "app/ui/settings_view.h"
#include "app/ui/settings_widgets.h"
#include "app/ui/updater.h"
#include "app/ui/view_style.h"

namespace orvane {

using settings::caption;

namespace {

QListWidgetItem* repositoryItem(const Repository& repository) {
  auto* item = new QListWidgetItem;
  item->setData(Qt::UserRole, repository.repoPath);
  // Has to agree with the 52 per row that repositoryListHeight counts with: three rows need 156
  // and fit whole, six would need 312 and scroll inside the limit of 260.
  item->setSizeHint(QSize(0, 52));
  return item;
}

// The widget laid over a list item, which has no text of its own. The column of name and path has
// stretch 1, so it takes the width the handle leaves.
QWidget* repositoryRow(const Repository& repository) {
  auto* row = new QWidget;
  row->setObjectName("repositoryRow");
  auto* layout = new QHBoxLayout(row);
  auto* handle = secondary(settings::text(QString::fromUtf8("\u2261"), "dragHandle"));
  layout->addWidget(handle);
  auto* column = new QVBoxLayout;
  column->addWidget(settings::text(repository.name, "repositoryName"));
  column->addWidget(secondary(caption(repository.repoPath, "repositoryPath")));
  layout->addLayout(column, 1);
  return row;
}

}  // namespace

// Throws away the section's whole content and builds a new list from the model. The rowsMoved
// connection belongs to the list's own model, so it ends with the old list and has to be made
// again on each call.
void SettingsView::fillRepositories() {
  auto* layout = repositories_->layout();
  settings::clear(layout);
  layout->addWidget(secondary(caption(tr("Drag to change the display order. New repositories "
                                         "appear at the bottom. Worktrees count as one repository."),
                                      "repositoriesCaption")));
  auto* list = new QListWidget;
  list->setObjectName("repositoryOrderList");
  list->setDragDropMode(QAbstractItemView::InternalMove);
  list->setDefaultDropAction(Qt::MoveAction);
  // No frame, so the fixed height holds whole rows.
  list->setFrameShape(QFrame::NoFrame);
  const QList<Repository> representatives = model_.repositoryRepresentatives();
  for (const Repository& repository : representatives) {
    QListWidgetItem* item = repositoryItem(repository);
    // The item must be in the list before it can be given a widget; from then on the list owns
    // both.
    list->addItem(item);
    list->setItemWidget(item, repositoryRow(repository));
  }
  list->setFixedHeight(repositoryListHeight(representatives.size()));
  // The list reports a move with the first row, the last row and the row
  // before which they go, all counted before the move, as a list move takes them.
  connect(list->model(), &QAbstractItemModel::rowsMoved, this,
          [this](const QModelIndex&, int first, int last, const QModelIndex&, int destination) {
            // Dragging the top row of three to the bottom reports first 0, last 0 and destination
            // 3, which gives the set {0} moved before row 3, that is, past the end.
            QSet<int> moved;
            for (int row = first; row <= last; ++row) moved.insert(row);
            model_.moveRepositories(moved, destination);
            // Calling fillRepositories directly would discard the list while its model is still
            // sending this signal.
            scheduleRefresh();
          });
  layout->addWidget(list);
}

// Empties the section before adding anything, so callers must add their messages and captions
// after this call, to the layout it returns.
QLayout* SettingsView::fillPaths(QGroupBox* section, bool production) {
  auto* layout = section->layout();
  settings::clear(layout);
  const Configuration& configuration = model_.configuration();
  for (const QString& path : production ? configuration.productionRepos
                                        : configuration.watchedFolders) {
    // The callback copies the path, because it runs on a later click, when the loop and perhaps
    // the configuration entry are gone.
    layout->addWidget(
        settings::pathRow(path, production ? "productionRow" : "watchedFolderRow",
                          [this, path, production] { model_.removeFolder(path, production); }));
  }
  auto* add = new QPushButton(production ? tr("Add production repository…") : tr("Add folder…"));
  add->setObjectName(production ? "addProductionButton" : "addFolderButton");
  add->setEnabled(model_.configurationLoaded());
  // The button is new on each draw, so connecting here never leaves two connections on one button.
  connect(add, &QPushButton::clicked, this, [this, production] { model_.addFolders(production); });
  layout->addWidget(add);
  layout->setAlignment(add, Qt::AlignLeft);
  return layout;
}

// Messages come between the add button from fillPaths and the closing caption. The conditions test
// whether the optional holds a value, not whether its text is empty.
void SettingsView::fillWatchedFolders() {
  QLayout* layout = fillPaths(watchedFolders_, false);
  if (const auto& message = model_.additionMessage()) {
    layout->addWidget(selectable(caption(*message, "additionMessage")));
  }
  if (const auto& error = model_.errorMessage()) {
    layout->addWidget(errorColoured(selectable(caption(*error, "watchedFoldersError"))));
  }
  layout->addWidget(secondary(caption(tr("Each folder is searched for repositories and all their "
                                         "worktrees. Counts use the last fetched upstream; actions "
                                         "refresh it first."),
                                      "watchedFoldersCaption")));
}

void SettingsView::fillSelections() {
  // Each search keeps its section while it lasts, so its view keeps its own
  // state; the view follows the model's copy of its selection itself.
  QMap<QUuid, QGroupBox*> kept;
  // Taking a section out of the form's layout leaves the widget alive, so it can be put back below
  // with its view untouched. The id stored as a property is what links it to its selection.
  for (QGroupBox* section : selections_) {
    form_->removeWidget(section);
    kept.insert(section->property("selectionId").toUuid(), section);
  }
  selections_.clear();
  // Looked up only after the old sections are out, as they shift the index. With two sections at 2
  // and 3 the missing worktrees group stands at 4; once they are removed it is at 2, and new
  // sections go in at 2, 3 and so on, just above it in the model's order.
  int position = form_->indexOf(missingWorktrees_);
  for (const RepositorySelection& selection : model_.repositorySelections()) {
    // Takes the section out of the map, or gives null for an id that has none yet. What is left in
    // the map after the loop are the sections whose selection has ended.
    QGroupBox* section = kept.take(selection.id);
    if (!section) {
      section = new QGroupBox(tr("Add repositories"));
      section->setObjectName("addRepositoriesSection");
      section->setProperty("selectionId", selection.id);
      auto* layout = new QVBoxLayout(section);
      layout->addWidget(new RepositorySelectionView(model_, selection));
    }
    form_->insertWidget(position++, section);
    selections_.append(section);
  }
  for (QGroupBox* gone : kept) {
    gone->hide();
    gone->setParent(nullptr);
    gone->deleteLater();
  }
}

// Draws one row for each representative repository with missing worktrees. A repository whose
// missingWorktrees holds no value is treated like one with an empty list and gets no row.
void SettingsView::fillMissingWorktrees() {
  auto* layout = missingWorktrees_->layout();
  settings::clear(layout);
  for (const Repository& repository : model_.repositoryRepresentatives()) {
    const QStringList missing = repository.missingWorktrees.value_or(QStringList());
    if (missing.isEmpty()) continue;
    auto* row = new QWidget;
    row->setObjectName("missingWorktreeRow");
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    QLabel* name = settings::text(repository.name, "repositoryName");
    QFont medium = name->font();
    medium.setWeight(QFont::Medium);
    name->setFont(medium);
    column->addWidget(name);
    column->addWidget(secondary(
        caption(tr("%1 worktrees point to folders that no longer exist").arg(missing.size()),
                "missingWorktreesCount")));
    auto* cleanUp = new QPushButton(tr("Clean up…"));
    cleanUp->setObjectName("cleanUpButton");
    // Needs an idle model, data that is not stale and a prune token. Without the token the note
    // below the button is shown as well.
    cleanUp->setEnabled(!model_.isBusy() && !model_.isStale() && repository.pruneToken);
    // The lambda keeps a copy of the repository as drawn, prune token included, so a click sends
    // that record until the next draw replaces the button.
    connect(cleanUp, &QPushButton::clicked, this, [this, repository] {
      model_.request("prune-worktrees", repository, std::nullopt, true);
    });
    column->addWidget(cleanUp, 0, Qt::AlignLeft);
    if (!repository.pruneToken) {
      column->addWidget(secondary(caption(
          tr("Locked entries are kept. Other damaged entries need repair in Git."),
          "lockedEntriesNote")));
    }
    // Errors are looked up by repository id, so a failed action shows in the row of the repository
    // it concerns.
    const auto error = model_.actionErrors().constFind(repository.id());
    if (error != model_.actionErrors().constEnd()) {
      column->addWidget(errorColoured(settings::text(*error, "actionError")));
    }
    layout->addWidget(row);
  }
}

// The caption is added last because fillPaths clears the section first.
void SettingsView::fillProduction() {
  QLayout* layout = fillPaths(production_, true);
  layout->addWidget(secondary(caption(tr("Production status covers every worktree. Every action "
                                         "requires its name typed exactly; automatic cleanup is "
                                         "excluded."),
                                      "productionCaption")));
}

void SettingsView::fillScanning() {
  const qint64 seconds = model_.configuration().intervalSeconds;
  intervalLabel_->setText(tr("Rescan every %1 seconds").arg(seconds));
  interval_->setValue(seconds);
}

void SettingsView::fillSafety() {
  QStringList paths;
  for (const Repository& repository : model_.repositories()) {
    // Repositories that share a repoPath give one entry: /b, /a, /b becomes /a, /b after sorting.
    if (!paths.contains(repository.repoPath)) paths.append(repository.repoPath);
  }
  paths.sort();
  {
    // Clearing, filling and selecting would each announce an index change as if the user had
    // picked a target. The block ends with this scope, before the editor is built.
    const QSignalBlocker quiet(applyTo_);
    applyTo_->clear();
    applyTo_->addItem(tr("Global defaults"), QString());
    // The path is stored as data too, and the selection is found by that data rather than by
    // position, since sorting can move an entry between draws. A path that isn't found gives index
    // -1, which selects nothing.
    for (const QString& path : paths) applyTo_->addItem(path, path);
    // A chosen repository that is gone keeps its override edited, with no entry.
    applyTo_->setCurrentIndex(applyTo_->findData(safetyRepository_));
  }
  // Built afresh on each draw, so it always edits the chosen target.
  settings::clear(safetyEditor_->layout());
  // Both callbacks go through this view, so they use the target chosen at the time they run. The
  // last argument tells the editor whether that target is a repository or the defaults.
  safetyEditor_->layout()->addWidget(new SafetyEditor(
      {[this] { return editedSafety(); }, [this](const SafetySettings& edited) { writeSafety(edited); }},
      !safetyRepository_.isEmpty()));
}

void SettingsView::fillUpdates() {
  {
    // Setting the box from the updater must not emit toggled, or a redraw would look like the
    // user's own switch.
    const QSignalBlocker quiet(automaticUpdates_);
    automaticUpdates_->setChecked(updater_.automaticallyChecksForUpdates());
  }
  updaterError_->setText(updater_.errorMessage().value_or(QString()));
  updaterError_->setVisible(updater_.errorMessage().has_value());
}

// Brings the one sheet in line with the model's pending prompt and can be called repeatedly: a
// prompt with the same id leaves the open sheet as it is.
void SettingsView::syncActionSheet() {
  const std::optional<ActionPrompt>& prompt = model_.settingsActionPrompt();
  // A different prompt replaces the sheet; none closes it.
  if (actionSheet_ && (!prompt || actionSheet_->prompt().id() != prompt->id())) {
    // Hiding a dialog does not emit finished, so taking the old sheet down here does not clear the
    // prompt that replaces it. Resetting the pointer lets the code below open the next sheet in
    // the same call.
    actionSheet_->hide();
    actionSheet_->deleteLater();
    actionSheet_ = nullptr;
  }
  if (!prompt || actionSheet_) return;
  actionSheet_ = new ActionConfirmation(model_, *prompt, this);
  // Has to be set before the sheet is shown, as Qt ignores a change of modality on a visible
  // window.
  actionSheet_->setWindowModality(Qt::WindowModal);
  // Ended by any means: the prompt is no longer pending.
  connect(actionSheet_, &QDialog::finished, this,
          [this] { model_.setSettingsActionPrompt(std::nullopt); });
  // Returns at once instead of waiting for an answer, so the form can go on following the model;
  // the outcome arrives through finished.
  actionSheet_->show();
}

}  // namespace orvane
