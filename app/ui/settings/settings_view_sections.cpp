// The parts of the settings form that follow the model's lists: rows,
// messages, the search sections and the sheet. Each is brought up to date in
// place after every change, and rows are rebuilt only when what they show did.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include "app/core/foundation/shown_text.h"
#include "app/ui/menu/action_confirmation.h"
#include "app/ui/model/app_model.h"
#include "app/ui/eliding_label.h"
#include "app/ui/settings/interval_stepper.h"
#include "app/ui/settings/repository_selection_view.h"
#include "app/ui/settings/safety_editor.h"
#include "app/ui/settings/settings_view.h"
#include "app/ui/settings/settings_widgets.h"
#include "app/ui/model/updater.h"
#include "app/ui/view_style.h"
#include "app/ui/wrapping_text.h"

namespace orvane {

using settings::caption;

namespace {

constexpr int kNameRole = Qt::UserRole + 1;

QListWidgetItem* repositoryItem(const Repository& repository) {
  auto* item = new QListWidgetItem;
  item->setData(Qt::UserRole, repository.repoPath);
  item->setData(kNameRole, repository.name);
  item->setSizeHint(QSize(0, 52));
  return item;
}

QWidget* repositoryRow(const Repository& repository) {
  auto* row = new QWidget;
  row->setObjectName("repositoryRow");
  auto* layout = new QHBoxLayout(row);
  auto* handle = secondary(settings::text(QString::fromUtf8("\u2261"), "dragHandle"));
  layout->addWidget(handle);
  // One line each, shortened, so a row keeps its fixed height.
  auto* column = new QVBoxLayout;
  auto* name = new ElidingLabel(Qt::ElideRight);
  name->setText(shownLine(repository.name));
  column->addWidget(styled(name, TextSize::Body, "repositoryName"));
  auto* path = new ElidingLabel(Qt::ElideMiddle);
  path->setText(shownLine(repository.repoPath));
  column->addWidget(secondary(styled(path, TextSize::Caption, "repositoryPath")));
  layout->addLayout(column, 1);
  return row;
}

/// The (repoPath, name) of every row `list` shows, in its present order,
/// which after a drag is already the order the model will report.
QList<std::pair<QString, QString>> shownRepositories(const QListWidget& list) {
  QList<std::pair<QString, QString>> shown;
  for (int row = 0; row < list.count(); ++row) {
    shown.append({list.item(row)->data(Qt::UserRole).toString(),
                  list.item(row)->data(kNameRole).toString()});
  }
  return shown;
}

/// The move `list` has just made (rows `first` to `last`, counted before
/// it, now before the row that stood at `destination`) as a move of the
/// repositories in `order`. A rescan while the row was dragged may have
/// changed the model's list under the list's older rows, so the move is
/// taken by repository: the dragged ones still in `order` go right after the
/// nearest repository above them in the list that `order` still has (to the
/// top when there is none), so repositories the list did not show yet stay
/// at the bottom.
std::pair<QSet<int>, int> moveIn(const QStringList& order, const QListWidget& list, int first,
                                 int last, int destination) {
  const auto offset = [&](int row) {
    return int(order.indexOf(list.item(row)->data(Qt::UserRole).toString()));
  };
  const int count = last - first + 1;
  const int start = destination > last ? destination - count : destination;
  std::pair<QSet<int>, int> move{{}, 0};
  for (int row = start; row < start + count && row < list.count(); ++row) {
    if (offset(row) >= 0) move.first.insert(offset(row));
  }
  for (int row = start - 1; row >= 0; --row) {
    if (offset(row) >= 0) {
      move.second = offset(row) + 1;
      break;
    }
  }
  return move;
}

/// How long a redraw waits for a drag of the repository list to end.
constexpr int kDragRetryMilliseconds = 250;

}  // namespace

void SettingsView::buildRepositories() {
  repositories_ = addSection("repositoriesSection", tr("Repositories"));
  auto* layout = repositories_->layout();
  layout->addWidget(secondary(caption(tr("Drag to change the display order. New repositories "
                                         "appear at the bottom. Worktrees count as one repository."),
                                      "repositoriesCaption")));
  repositoryList_ = new settings::RepositoryOrderList;
  repositoryList_->setObjectName("repositoryOrderList");
  repositoryList_->setDragDropMode(QAbstractItemView::InternalMove);
  repositoryList_->setDefaultDropAction(Qt::MoveAction);
  // No frame, so the fixed height holds whole rows.
  repositoryList_->setFrameShape(QFrame::NoFrame);
  repositoryList_->setFixedHeight(repositoryListHeight(0));
  connect(repositoryList_->model(), &QAbstractItemModel::rowsMoved, this,
          [this](const QModelIndex&, int first, int last, const QModelIndex&, int destination) {
            QStringList order;
            for (const Repository& repository : model_.repositoryRepresentatives()) {
              order.append(repository.repoPath);
            }
            const auto [moved, before] = moveIn(order, *repositoryList_, first, last, destination);
            if (!moved.isEmpty()) model_.moveRepositories(moved, before);
            scheduleRefresh();
          });
  layout->addWidget(repositoryList_);
}

void SettingsView::fillRepositories() {
  const QList<Repository> representatives = model_.repositoryRepresentatives();
  QList<std::pair<QString, QString>> wanted;
  for (const Repository& repository : representatives) {
    wanted.append({repository.repoPath, repository.name});
  }
  if (repositoryList_->isDragging()) {
    // Rebuilding now would take the dragged row from under the pointer.
    if (!dragRetryPending_) {
      dragRetryPending_ = true;
      QTimer::singleShot(kDragRetryMilliseconds, this, [this] {
        dragRetryPending_ = false;
        scheduleRefresh();
      });
    }
    return;
  }
  if (wanted == shownRepositories(*repositoryList_)) return;
  repositoryList_->clear();
  for (const Repository& repository : representatives) {
    QListWidgetItem* item = repositoryItem(repository);
    repositoryList_->addItem(item);
    repositoryList_->setItemWidget(item, repositoryRow(repository));
  }
  repositoryList_->setFixedHeight(repositoryListHeight(representatives.size()));
}

void SettingsView::fillPaths(QVBoxLayout* rows, QStringList& shown, const QStringList& paths,
                             bool production) {
  if (shown == paths) return;
  settings::clear(rows);
  for (const QString& path : paths) {
    rows->addWidget(
        settings::pathRow(path, production ? "productionRow" : "watchedFolderRow",
                          [this, path, production] { model_.removeFolder(path, production); }));
  }
  shown = paths;
}

void SettingsView::fillWatchedFolders() {
  fillPaths(watchedRows_, shownWatched_, model_.configuration().watchedFolders, false);
  addFolder_->setEnabled(model_.configurationLoaded());
  additionMessage_->setText(shownText(model_.additionMessage().value_or(QString())));
  additionMessage_->setVisible(model_.additionMessage().has_value());
  watchedFoldersError_->setText(shownText(model_.errorMessage().value_or(QString())));
  watchedFoldersError_->setVisible(model_.errorMessage().has_value());
}

void SettingsView::fillSelections() {
  // Each search keeps its section while it lasts, so its view keeps its own
  // state; the view follows the model's copy of its selection itself.
  QList<QUuid> wanted, shown;
  for (const RepositorySelection& selection : model_.repositorySelections()) {
    wanted.append(selection.id);
  }
  for (QGroupBox* section : selections_) shown.append(section->property("selectionId").toUuid());
  if (wanted == shown) return;
  QMap<QUuid, QGroupBox*> kept;
  for (QGroupBox* section : selections_) {
    form_->removeWidget(section);
    kept.insert(section->property("selectionId").toUuid(), section);
  }
  selections_.clear();
  int position = form_->indexOf(missingWorktrees_);
  for (const RepositorySelection& selection : model_.repositorySelections()) {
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

void SettingsView::fillMissingWorktrees() {
  QList<MissingWorktreeRow> wanted;
  for (const Repository& repository : model_.repositoryRepresentatives()) {
    const qsizetype missing = repository.missingWorktrees.value_or(QStringList()).size();
    if (missing == 0) continue;
    const auto error = model_.actionErrors().constFind(repository.id());
    wanted.append({repository.id(), repository.name, missing, repository.pruneToken.has_value(),
                   error == model_.actionErrors().constEnd() ? std::nullopt
                                                             : std::optional<QString>(*error)});
  }
  // Shown only with something to clean up: an empty box looks like one
  // whose rows failed to show.
  missingWorktrees_->setVisible(!wanted.isEmpty());
  if (wanted != shownMissing_) {
    settings::clear(missingWorktrees_->layout());
    cleanUpButtons_.clear();
    for (const MissingWorktreeRow& shown : wanted) {
      auto* row = new QWidget;
      row->setObjectName("missingWorktreeRow");
      auto* column = new QVBoxLayout(row);
      column->setContentsMargins(0, 0, 0, 0);
      column->setSpacing(6);
      QLabel* name = settings::text(shownLine(shown.name), "repositoryName");
      QFont medium = name->font();
      medium.setWeight(QFont::Medium);
      name->setFont(medium);
      column->addWidget(name);
      column->addWidget(secondary(
          caption(tr("%1 worktrees point to folders that no longer exist").arg(shown.missing),
                  "missingWorktreesCount")));
      auto* cleanUp = new QPushButton(tr("Clean up…"));
      cleanUp->setObjectName("cleanUpButton");
      // The repository as the model has it when clicked, prune token included.
      connect(cleanUp, &QPushButton::clicked, this, [this, id = shown.id] {
        for (const Repository& repository : model_.repositoryRepresentatives()) {
          if (repository.id() == id) {
            model_.request("prune-worktrees", repository, std::nullopt, true);
            return;
          }
        }
      });
      column->addWidget(cleanUp, 0, Qt::AlignLeft);
      cleanUpButtons_.append(cleanUp);
      if (!shown.pruneToken) {
        column->addWidget(secondary(caption(
            tr("Locked entries are kept. Other damaged entries need repair in Git."),
            "lockedEntriesNote")));
      }
      if (shown.error) {
        column->addWidget(errorColoured(settings::text(shownText(*shown.error), "actionError")));
      }
      missingWorktrees_->layout()->addWidget(row);
    }
    shownMissing_ = wanted;
  }
  // A refresh alone leaves them usable: their confirmation opens at once.
  const bool ready = !model_.actionsBlocked();
  // One button per shown row, in the same order.
  for (qsizetype i = 0; i < cleanUpButtons_.size(); ++i)
    cleanUpButtons_[i]->setEnabled(ready && shownMissing_[i].pruneToken);
}

void SettingsView::fillProduction() {
  fillPaths(productionRows_, shownProduction_, model_.configuration().productionRepos, true);
  addProduction_->setEnabled(model_.configurationLoaded());
}

void SettingsView::fillScanning() {
  const qint64 seconds = model_.configuration().intervalSeconds;
  intervalLabel_->setText(tr("Rescan every %1 seconds").arg(seconds));
  interval_->setValue(seconds);
}

void SettingsView::fillSafety() {
  QStringList paths;
  for (const Repository& repository : model_.repositories()) {
    if (!paths.contains(repository.repoPath)) paths.append(repository.repoPath);
  }
  paths.sort();
  // A repository that left the list takes its target with it: the section
  // shows, and edits, the defaults again rather than an entry it no longer
  // names.
  if (!paths.contains(safetyRepository_)) safetyRepository_.clear();
  {
    const QSignalBlocker quiet(applyTo_);
    if (paths != shownApplyTo_ || applyTo_->count() == 0) {
      applyTo_->clear();
      applyTo_->addItem(tr("Global defaults"), QString());
      for (const QString& path : paths) applyTo_->addItem(shownLine(path), path);
      shownApplyTo_ = paths;
    }
    const int chosen = applyTo_->findData(safetyRepository_);
    if (applyTo_->currentIndex() != chosen) applyTo_->setCurrentIndex(chosen);
  }
  // The editor reads its record through the binding, so it only needs
  // building again when the kind of target changes: with or without
  // "Use global default".
  const bool inherits = !safetyRepository_.isEmpty();
  if (safetyEditor_ && safetyEditor_->inherits() == inherits) {
    safetyEditor_->refresh();
    return;
  }
  settings::clear(safetyEditorBox_->layout());
  safetyEditor_ = new SafetyEditor(
      {[this] { return editedSafety(); }, [this](const SafetySettings& edited) { writeSafety(edited); }},
      inherits);
  safetyEditorBox_->layout()->addWidget(safetyEditor_);
}

void SettingsView::fillStrayEntries() {
  const QList<StrayEntry> wanted = model_.strayEntries();
  strayEntries_->setVisible(!wanted.isEmpty());
  if (wanted == shownStray_) return;
  settings::clear(strayRows_);
  for (const StrayEntry& entry : wanted) {
    auto* row = new QWidget;
    row->setObjectName("strayEntryRow");
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    QWidget* path = settings::pathRow(entry.text, "strayEntryPath",
                                      [this, entry] { model_.removeStrayEntry(entry); });
    path->findChild<QLabel*>("pathLabel")->setObjectName("strayEntryText");
    column->addWidget(path);
    column->addWidget(secondary(caption(entry.kind == StrayEntry::Kind::Override
                                            ? tr("Safety override")
                                            : tr("Production repository"),
                                        "strayEntryKind")));
    strayRows_->addWidget(row);
  }
  shownStray_ = wanted;
}

void SettingsView::fillUpdates() {
  {
    const QSignalBlocker quiet(automaticUpdates_);
    automaticUpdates_->setChecked(updater_.automaticallyChecksForUpdates());
  }
  updaterError_->setText(shownText(updater_.errorMessage().value_or(QString())));
  updaterError_->setVisible(updater_.errorMessage().has_value());
}

void SettingsView::setPromptShownElsewhere(std::function<bool()> shownElsewhere) {
  promptShownElsewhere_ = std::move(shownElsewhere);
  syncActionSheet();
}

void SettingsView::syncActionSheet() {
  std::optional<ActionPrompt> prompt = model_.settingsActionPrompt();
  // Left pending for the window that shows it.
  if (promptShownElsewhere_ && promptShownElsewhere_()) prompt.reset();
  // A different prompt, also one that changed, replaces the sheet; none closes it.
  if (actionSheet_ && (!prompt || actionSheet_->prompt() != *prompt)) {
    actionSheet_->disconnect(this);
    actionSheet_->hide();
    actionSheet_->deleteLater();
    actionSheet_ = nullptr;
  }
  if (!prompt || actionSheet_) return;
  actionSheet_ = new ActionConfirmation(model_, *prompt, this);
  actionSheet_->setWindowModality(Qt::WindowModal);
  // Ended by any means: the prompt is no longer pending.
  connect(actionSheet_, &QDialog::finished, this,
          [this] { model_.setSettingsActionPrompt(std::nullopt); });
  actionSheet_->show();
}

}  // namespace orvane
