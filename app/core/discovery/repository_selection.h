#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include "app/core/configuration/configuration.h"
#include "app/core/discovery/discovered_repository.h"
#include "app/core/scan/scan_report.h"

namespace orvane {

/// The state of one folder search and the user's choices in it.
struct RepositorySelection {
  QUuid id = QUuid::createUuid();
  QStringList folders;  // the folders searched, in the order chosen
  /// Found so far, in order of arrival, at most one per repoPath.
  QList<DiscoveredRepository> repositories;
  QSet<QString> selected;  // repoPaths the user chose to add
  /// Whether the searched folders themselves become watched folders.
  bool watchFolders = true;
  bool isSearching = true;
  /// Paths that could not be read, and a failure of the search itself.
  QList<ScanIssue> issues;

  explicit RepositorySelection(QStringList folders) : folders(std::move(folders)) {}

  bool canAdd() const { return !isSearching && !selected.isEmpty(); }
  /// "1 folder couldn't be read" or "<n> folders couldn't be read", counting
  /// issue paths by canonical form.
  QString issueSummary() const;

  /// Appends a newly found repository, chosen; one already listed keeps the
  /// user's choice.
  void receive(const DiscoveredRepository& repository);

  /// The configuration with this selection's choices applied: new watched
  /// folders, exclusions and repository order.
  Configuration applying(const Configuration& configuration) const;
};

}  // namespace orvane
