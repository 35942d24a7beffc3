/*
 * Scans the workspace, gathers cleanup candidates from its repositories and carries out the
 * automatic cleanups in one pass. A failure while asking or cleaning one repository is kept under
 * its entry's id, so the others still get their turn. Once something was cleaned, a second scan
 * replaces the report.
 */
#include "app/core/workspace_refresh.h"

#include <QSet>

#include "app/core/engine_client.h"
#include "app/core/error_description.h"

namespace orvane {
namespace {

CleanupPolicy cleanupPolicy(const Repository& entry, const Configuration& configuration) {
  return entry.settings(configuration).cleanup.value_or(CleanupPolicy::Suggest);
}

// The pointer leads into `report.repositories`, so it must not be used after that report is
// replaced.
const Repository* entryFor(const CleanupCandidate& candidate, const ScanReport& report) {
  for (const Repository& entry : report.repositories) {
    if (entry.id() == candidate.id()) return &entry;
  }
  return nullptr;
}

}  // namespace

WorkspaceRefresh EngineClient::refresh(const Configuration& configuration) const {
  WorkspaceRefresh result{scan(), {}, {}};
  // The engine refuses cleanup work while its picture is incomplete.
  if (!result.report.errors.isEmpty()) return result;

  // Each repository answers once, through its first entry in report order.
  QSet<QString> asked;
  for (const Repository& entry : result.report.repositories) {
    // The path is marked before the policy is read, so a first entry set to Off also settles it
    // for later entries with the same `repoPath`.
    if (asked.contains(entry.repoPath)) continue;
    asked.insert(entry.repoPath);
    if (cleanupPolicy(entry, configuration) == CleanupPolicy::Off) continue;
    try {
      result.candidates += cleanupCandidates(entry);
    } catch (const std::exception& error) {
      result.actionErrors.insert(entry.id(), errorDescription(error));
    }
  }

  // Automatic cleanup never discards anything and never touches production.
  QSet<QString> cleaned;
  for (const CleanupCandidate& candidate : result.candidates) {
    if (candidate.dirty) continue;
    const Repository* entry = entryFor(candidate, result.report);
    if (!entry || entry->production) continue;
    if (cleanupPolicy(*entry, configuration) != CleanupPolicy::Auto) continue;
    try {
      act(QStringLiteral("cleanup"), *entry, std::nullopt, false, std::nullopt, true);
      cleaned.insert(candidate.id());
    } catch (const std::exception& error) {
      result.actionErrors.insert(entry->id(), errorDescription(error));
    }
  }
  if (cleaned.isEmpty()) return result;

  result.report = scan();
  // A candidate whose cleanup threw is not in `cleaned`, so it stays listed beside its error.
  result.candidates.removeIf(
      [&](const CleanupCandidate& candidate) { return cleaned.contains(candidate.id()); });
  return result;
}

}  // namespace orvane
