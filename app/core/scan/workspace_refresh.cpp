#include "app/core/scan/workspace_refresh.h"

#include <QSet>

#include "app/core/engine_client/engine_client.h"
#include "app/core/foundation/error_description.h"

namespace orvane {
namespace {

CleanupPolicy cleanupPolicy(const Repository& entry, const Configuration& configuration) {
  return entry.settings(configuration).cleanup.value_or(CleanupPolicy::Suggest);
}

// The tests of the engine's cleanup list that need no git: it offers only a
// branch without an error, not detached, with an upstream that holds all its
// commits, and never the branch of the main worktree (the first listed one,
// which is the reported repository path while no listed worktree is missing).
bool mayBeCleanupCandidate(const Repository& entry) {
  if (entry.detached || (entry.error && !entry.error->isEmpty()) || entry.noUpstream || entry.ahead != 0) {
    return false;
  }
  const bool noneMissing = !entry.missingWorktrees || entry.missingWorktrees->isEmpty();
  return entry.isCheckedOutNowhere() || entry.path != entry.repoPath || !noneMissing;
}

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

  // A repository none of whose entries can be a candidate would answer []
  // (only a change made since the scan could differ, and the next refresh
  // sees it), so it is not asked.
  QSet<QString> mayOffer;
  for (const Repository& entry : result.report.repositories) {
    if (mayBeCleanupCandidate(entry)) mayOffer.insert(entry.repoPath);
  }

  // Each repository answers once, through its first entry in report order.
  QSet<QString> asked;
  for (const Repository& entry : result.report.repositories) {
    if (asked.contains(entry.repoPath)) continue;
    asked.insert(entry.repoPath);
    if (cleanupPolicy(entry, configuration) == CleanupPolicy::Off) continue;
    if (!mayOffer.contains(entry.repoPath)) continue;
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
  result.candidates.removeIf(
      [&](const CleanupCandidate& candidate) { return cleaned.contains(candidate.id()); });
  return result;
}

}  // namespace orvane
