#include "app/core/scan/workspace_refresh.h"

#include <QSet>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "app/core/engine_client/engine_client.h"
#include "app/core/engine_client/error_description.h"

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

// One cleanup list's answer: the candidates, or what the list threw.
struct ListAnswer {
  QList<CleanupCandidate> candidates;
  std::exception_ptr error;
};

// Asks the cleanup lists of `entries` on up to `workers` threads at once (the
// calling thread is one of them) and returns the answers in the order of
// `entries`. Lists only read and are independent, so they may run side by
// side. Lists are started in order, and none once one threw something that is
// not a std::exception: that ends the refresh, as it did when lists ran one by
// one. With one worker every list runs on the calling thread, in order.
std::vector<ListAnswer> askLists(const EngineClient& client,
                                 const std::vector<const Repository*>& entries, int workers) {
  std::vector<ListAnswer> answers(entries.size());
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stop{false};
  const auto work = [&] {
    while (!stop) {
      const std::size_t index = next++;
      if (index >= entries.size()) return;
      try {
        answers[index].candidates = client.cleanupCandidates(*entries[index]);
      } catch (const std::exception&) {
        answers[index].error = std::current_exception();
      } catch (...) {
        answers[index].error = std::current_exception();
        stop = true;
      }
    }
  };
  const std::size_t threads = std::min(entries.size(), std::size_t(workers));
  std::vector<std::thread> helpers;
  helpers.reserve(threads);
  for (std::size_t i = 1; i < threads; ++i) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: those started and this one do the rest
    }
  }
  work();
  for (std::thread& helper : helpers) helper.join();
  return answers;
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
  QSet<QString> seen;
  std::vector<const Repository*> asked;
  for (const Repository& entry : std::as_const(result.report.repositories)) {
    if (seen.contains(entry.repoPath)) continue;
    seen.insert(entry.repoPath);
    if (cleanupPolicy(entry, configuration) == CleanupPolicy::Off) continue;
    if (!mayOffer.contains(entry.repoPath)) continue;
    asked.push_back(&entry);
  }
  // The answers join the result in report order, however the lists ran.
  const std::vector<ListAnswer> answers =
      askLists(*this, asked, std::clamp(concurrentLists, 1, kMostConcurrentLists));
  for (std::size_t i = 0; i < asked.size(); ++i) {
    try {
      if (answers[i].error) std::rethrow_exception(answers[i].error);
      result.candidates += answers[i].candidates;
    } catch (const std::exception& error) {
      result.actionErrors.insert(asked[i]->id(), errorDescription(error));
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
