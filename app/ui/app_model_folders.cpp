// Watched folders, production repositories and folder searches.

#include "app/ui/app_model.h"

namespace orvane {

void AppModel::addFolders(bool) {}

void AppModel::findRepositories(const QStringList&) {}

void AppModel::cancelDiscovery(const QUuid&) {}

void AppModel::selectRepository(const DiscoveredRepository&, const QUuid&, bool) {}

void AppModel::selectAllRepositories(const QUuid&, bool) {}

void AppModel::setWatchFolders(bool, const QUuid&) {}

void AppModel::addSelectedRepositories(const QUuid&) {}

void AppModel::removeFolder(const QString&, bool) {}

// Searches in order and returns the first match, or null when no selection has this id. The
// pointer leads into repositorySelections_ itself: writes through it change the model, and it must
// not outlive its element.
RepositorySelection* AppModel::selection(const QUuid& id) {
  for (RepositorySelection& candidate : repositorySelections_) {
    if (candidate.id == id) return &candidate;
  }
  return nullptr;
}

}  // namespace orvane
