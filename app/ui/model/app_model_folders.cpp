// Watched folders, production repositories and folder searches.

#include <QPointer>

#include "app/core/discovery/discovery_event.h"
#include "app/core/foundation/error_description.h"
#include "app/core/configuration/file_system_path.h"
#include "app/core/configuration/repository_entries.h"
#include "app/ui/model/app_model.h"

namespace orvane {
namespace {

const QString productionPanelMessage =
    QStringLiteral("Choose production repositories. Every action will require its repository name.");
const QString folderPanelMessage = QStringLiteral(
    "Choose a folder that holds your projects; orvane finds every repository inside.");

// The failure text of a finished search, or none when it succeeded.
std::optional<QString> failureText(const BackgroundOutcome<bool>& outcome) {
  // The value is true whenever there is one, so only the rethrow in get() tells a failed search
  // from a finished one.
  try {
    outcome.get();
    return std::nullopt;
  } catch (const std::exception& error) {
    return errorDescription(error);
  }
}

}  // namespace

// folderPanelOpen_ allows one panel at a time, for both kinds of choice: it is set before the
// presenter is asked and cleared by the answer. Ordinary folders then start a search, while
// production repositories go straight to a checked save.
void AppModel::addFolders(bool production) {
  if (!hasAcceptedAgreement_ || !configurationLoaded_ || folderPanelOpen_ || !presenter_ ||
      quitting_) {
    return;
  }
  folderPanelOpen_ = true;
  QPointer<AppModel> model(this);
  presenter_->chooseFolders(
      production ? productionPanelMessage : folderPanelMessage,
      [model, production](std::optional<QStringList> chosen) {
        if (!model) return;
        model->folderPanelOpen_ = false;
        // The flag is cleared before this return, so a panel closed without a choice doesn't block
        // the next one.
        if (!chosen) return;
        QStringList paths;
        for (const QString& path : *chosen) paths.append(FileSystemPath::canonical(path));
        if (!production) {
          model->findRepositories(paths);
          return;
        }
        // A repository named already in any spelling is not added again.
        model->saveChecked([paths](Configuration configuration) {
          // saveChecked() may run this change several times, on the file as it is each time, so it
          // works from nothing but the paths and the configuration it is given. The list grows as
          // it goes: two chosen paths that name the same repository leave one entry.
          for (const QString& path : paths) {
            if (!namesRepository(configuration.productionRepos, path)) {
              configuration.productionRepos.append(path);
            }
          }
          return configuration;
        });
      });
}

// The selection is published before the engine starts, so that the first event already finds it.
// Each search has its own id and cancellation handle, which lets several run side by side.
void AppModel::findRepositories(const QStringList& folders) {
  setAdditionMessage(std::nullopt);
  const RepositorySelection started(folders);
  const QUuid id = started.id;
  setRepositorySelections(repositorySelections_ + QList<RepositorySelection>{started});

  // Shared by the map, the worker and the connection below: the worker still has a valid handle
  // after cancelDiscovery() has taken it out of the map.
  auto handle = std::make_shared<DiscoveryCancellation>();
  discoveries_.insert(id, handle);
  // A model that goes away stops the engines of its searches.
  auto stopWithModel = std::make_shared<QMetaObject::Connection>(
      connect(this, &QObject::destroyed, [handle] { handle->cancel(); }));

  // Events and the end are queued from the one worker thread in order, and
  // each is dropped once the model is gone.
  const QPointer<QObject> guard(this);
  // The worker uses its own copy, because the model may be gone while the engine still runs.
  const EngineClient client = client_;
  runInBackground<bool>(
      this,
      [this, guard, client, folders, handle, id] {
        client.discover(folders, *handle, [this, guard, id](const DiscoveryEvent& event) {
          onMainThread(guard, [this, id, event] { receiveDiscovery(id, event); });
        });
        return true;
      },
      [this, id, folders, stopWithModel](const BackgroundOutcome<bool>& outcome) {
        // Without this, every finished search would leave its connection, and the handle it holds,
        // on the model until the model goes away.
        disconnect(*stopWithModel);
        endDiscovery(id, folders, failureText(outcome));
      });
}

void AppModel::receiveDiscovery(const QUuid& id, const DiscoveryEvent& event) {
  // A cancelled search has no selection any more: its events are dropped.
  updateSelection(id, [&](RepositorySelection& selection) {
    if (event.repository) selection.receive(*event.repository);
    if (event.issue) selection.issues.append(*event.issue);
  });
}

// A failure is added to the issues first, so both messages can tell of it. With 3 repositories
// found before the failure, "The search couldn't finish" stands; with 0, the text is replaced by
// "No repositories found" and the issue summary, which then covers the failure too.
void AppModel::endDiscovery(const QUuid& id, const QStringList& folders,
                            const std::optional<QString>& failure) {
  std::optional<QString> message;
  const bool shown = updateSelection(id, [&](RepositorySelection& selection) {
    if (failure) {
      selection.issues.append(ScanIssue{folders.join(QStringLiteral(", ")), *failure});
      message = QStringLiteral("The search couldn't finish. ") + *failure;
    }
    selection.isSearching = false;
    if (!selection.repositories.isEmpty()) return;
    message = selection.issues.isEmpty()
                  ? QStringLiteral("No repositories found. Try a folder closer to your projects.")
                  : QStringLiteral("No repositories found. ") + selection.issueSummary() +
                        QStringLiteral(".");
  });
  // A cancelled search has no selection left and leaves the message alone, as does one that found
  // repositories without failing.
  if (shown && message) setAdditionMessage(message);
  discoveries_.remove(id);
}

// Ends a search that still runs and drops its selection; for a search that has ended there is no
// handle any more, and only the selection goes. Events already queued then find no selection.
void AppModel::cancelDiscovery(const QUuid& id) {
  if (const auto handle = discoveries_.take(id)) handle->cancel();
  QList<RepositorySelection> remaining;
  for (const RepositorySelection& selection : repositorySelections_) {
    if (selection.id != id) remaining.append(selection);
  }
  if (remaining.size() != repositorySelections_.size()) setRepositorySelections(remaining);
}

void AppModel::selectRepository(const DiscoveredRepository& repository, const QUuid& id,
                                bool selected) {
  updateSelection(id, [&](RepositorySelection& selection) {
    if (selected) {
      selection.selected.insert(repository.repoPath);
    } else {
      selection.selected.remove(repository.repoPath);
    }
  });
}

// Replaces the choice with the repositories found up to now, or with none.
void AppModel::selectAllRepositories(const QUuid& id, bool selected) {
  updateSelection(id, [&](RepositorySelection& selection) {
    selection.selected.clear();
    if (!selected) return;
    for (const DiscoveredRepository& repository : selection.repositories) {
      selection.selected.insert(repository.repoPath);
    }
  });
}

void AppModel::setWatchFolders(bool value, const QUuid& id) {
  updateSelection(id, [&](RepositorySelection& selection) { selection.watchFolders = value; });
}

void AppModel::addSelectedRepositories(const QUuid& id) {
  const RepositorySelection* found = selection(id);
  if (!found || !found->canAdd()) return;
  // A copy, because `found` points into repositorySelections_ and saving emits signals whose
  // observers may change that list.
  const RepositorySelection chosen = *found;
  if (!save([chosen](const Configuration& configuration) {
        return chosen.applying(configuration);
      })) {
    // The selection stays, so the user can try again.
    setAdditionMessage(errorMessage_ ? errorMessage_
                                     : QStringLiteral("Repositories couldn't be added. Try again."));
    return;
  }
  if (chosen.issues.isEmpty()) {
    setAdditionMessage(std::nullopt);
  } else {
    setAdditionMessage(QStringLiteral("Added ") + QString::number(chosen.selected.size()) +
                       QStringLiteral(" repositories. ") + chosen.issueSummary() +
                       QStringLiteral("."));
  }
  // Only after the save succeeded: this closes the selection and stops its search if that still
  // runs.
  cancelDiscovery(id);
}

// Uses save() without asking the engine, since a change that only removes entries can't make it
// refuse the file. A watched folder goes only where its entry is spelled exactly like `path`.
void AppModel::removeFolder(const QString& path, bool production) {
  save([path, production](Configuration configuration) {
    if (production) {
      // Every entry that keeps the repository production goes.
      removeRepository(configuration.productionRepos, path);
    } else {
      configuration.watchedFolders.removeAll(path);
    }
    return configuration;
  });
}

void AppModel::removeStrayEntry(const StrayEntry& entry) {
  save([entry](const Configuration& configuration) { return withoutEntry(configuration, entry); });
}

// The pointer leads into the list itself, so it holds only until the list is next changed or
// replaced. Null when the search was cancelled or its repositories were added.
RepositorySelection* AppModel::selection(const QUuid& id) {
  for (RepositorySelection& candidate : repositorySelections_) {
    if (candidate.id == id) return &candidate;
  }
  return nullptr;
}

// Returns false, without a signal, when no selection has this id. Otherwise the signal follows the
// finished change, even if that change altered nothing.
bool AppModel::updateSelection(const QUuid& id,
                               const std::function<void(RepositorySelection&)>& change) {
  RepositorySelection* found = selection(id);
  if (!found) return false;
  change(*found);
  emit repositorySelectionsChanged();
  return true;
}

}  // namespace orvane
