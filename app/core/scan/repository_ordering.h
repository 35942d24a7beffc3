#pragma once

// The user's order of repositories, stored as `repoPath` texts in the
// configuration's `repositoryOrder`, applied to scanned branch rows and kept
// in step with what the scans find.

#include <QList>

#include "app/core/configuration/configuration.h"
#include "app/core/scan/repository.h"

namespace orvane {

/// Every row exactly once: the repositories `repositoryOrder` names first, in
/// that order, then the others in the order their `repoPath` first occurs.
/// Rows of one repository end up together, in their given relative order.
QList<Repository> orderedRepositories(const Configuration& configuration,
                                      const QList<Repository>& repositories);

/// Rewrites `repositoryOrder` alone: duplicates go, repositories met for the
/// first time are appended in scan order, and entries without a repository
/// are dropped only when `complete` (the scan had no errors).
void reconcileRepositories(Configuration& configuration, const QList<Repository>& repositories,
                           bool complete);

}  // namespace orvane
