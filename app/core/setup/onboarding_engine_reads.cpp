/*
 * Runs a folder search or a repository inspection through the engine and turns the outcome into
 * onboarding payloads. Both go through `delivering`, which maps exceptions to a `Failure` or to
 * silence. An inspection scans under a temporary configuration, obtains the cleanup candidates
 * only after a scan without errors, and passes both results to `inspectionFrom`, which builds the
 * branches and the findings.
 */
#include "app/core/setup/onboarding_engine_reads.h"

#include <QSet>

#include "app/core/discovery/discovery_event.h"
#include "app/core/foundation/user_facing_failure.h"
#include "app/core/foundation/error_description.h"
#include "app/core/configuration/file_system_path.h"
#include "app/core/configuration/repository_identity.h"
#include "app/core/engine_client/temporary_configuration.h"

namespace orvane {
namespace {

using Kind = OnboardingFindingKind;

/// Findings in the order of their kinds, each id once.
class Findings {
 public:
  void add(Kind kind, const QString& target, const QString& message,
           const std::optional<QString>& details = std::nullopt, bool dirty = false) {
    // The kind is part of the id, so one branch can have both a cleanup and a no-upstream finding.
    // A second `noUpstream:main` is dropped, and the message and details of the first stay.
    const QString id = rawValue(kind) + QLatin1Char(':') + target;
    if (ids_.contains(id)) return;
    ids_.insert(id);
    found_.append({id, kind, target, message, details, dirty});
  }
  QList<OnboardingFinding> sorted() const {
    QList<OnboardingFinding> result = found_;
    // Kinds rank by their order in the enum, so that order is also the display order: a cleanup
    // added after a diverged finding still comes before it. The stable sort keeps findings of one
    // kind as they were added.
    std::stable_sort(result.begin(), result.end(),
                     [](const auto& a, const auto& b) { return a.kind < b.kind; });
    return result;
  }

 private:
  QSet<QString> ids_;
  QList<OnboardingFinding> found_;
};

void addUnreadable(Findings& findings, const QList<ScanIssue>& issues, const QString& folder) {
  for (const ScanIssue& issue : issues) {
    // An issue without a path cannot be tied to this folder and yields no finding. If it was a
    // scan error, it still keeps the inspection from being complete.
    if (issue.path.isEmpty() || !FileSystemPath::contains(issue.path, folder)) continue;
    findings.add(Kind::FolderUnavailable, issue.path,
                 QStringLiteral("A folder of this repository couldn\u2019t be read."), issue.error);
  }
}

void addBranchFindings(Findings& findings, const Repository& entry) {
  // Tested before the error, so a detached checkout is reported even when its counts could not be
  // read. The target is the path, since there is no branch to name.
  if (entry.detached) {
    findings.add(Kind::Detached, entry.path,
                 QStringLiteral("The checkout at ") + entry.path +
                     QStringLiteral(" is not on a branch."),
                 std::nullopt, entry.dirty);
    return;
  }
  if (entry.error) return;  // its counts were not read
  if (entry.noUpstream) {
    findings.add(Kind::NoUpstream, entry.branch,
                 QStringLiteral("Branch ") + entry.branch +
                     QStringLiteral(" has no upstream; its commits are on no remote yet."));
  } else if (entry.diverged) {
    findings.add(Kind::Diverged, entry.branch,
                 QStringLiteral("Branch ") + entry.branch +
                     QStringLiteral(" and its upstream have both moved on: ") +
                     QString::number(entry.ahead) + QStringLiteral(" to push, ") +
                     QString::number(entry.behind) + QStringLiteral(" to pull."));
  }
}

void addCleanup(Findings& findings, const CleanupCandidate& candidate) {
  QString message = QStringLiteral("Branch ") + candidate.branch +
                    QStringLiteral(" is merged and pushed; it can be removed.");
  std::optional<QString> details;
  if (candidate.dirty) {
    message += QStringLiteral(" Removing its worktree would discard files that are not committed.");
    details = candidate.files.join(QLatin1Char('\n'));
  }
  findings.add(Kind::Cleanup, candidate.branch, message, details, candidate.dirty);
}

/// The scan's entries of `repository`; a scan of its folder may meet others inside it.
QList<Repository> entriesOf(const OnboardingRepository& repository, const ScanReport& report) {
  // Both sides are made canonical so that two spellings of one folder match. Several entries may
  // share a `repoPath`; all are kept, in scan order.
  const QString id = FileSystemPath::canonical(repository.id);
  QList<Repository> entries;
  for (const Repository& entry : report.repositories) {
    if (FileSystemPath::canonical(entry.repoPath) == id) entries.append(entry);
  }
  return entries;
}

/// Runs `read`, turning its failure into a `Failure` and its cancellation into silence.
void delivering(const OnboardingDelivery& deliver, const std::function<void()>& read) {
  // Payloads delivered before an exception stay delivered, so a search can hand on some
  // repositories and then end with a `Failure`.
  try {
    read();
  } catch (const DiscoveryCancelled&) {
  } catch (const std::exception& error) {
    deliver(OnboardingEvent::Failure{errorDescription(error)});
  }
}

}  // namespace

OnboardingRepository onboardingRepository(const DiscoveredRepository& found) {
  return {found.repoPath, found.path, found.name};
}

void searchWithEngine(const EngineClient& client, const QString& folder,
                      DiscoveryCancellation& cancellation, const OnboardingDelivery& deliver) {
  delivering(deliver, [&] {
    client.discover({folder}, cancellation, [&](const DiscoveryEvent& event) {
      // Two independent tests: an event carrying both a repository and an issue gives two
      // payloads, and one carrying neither gives none.
      if (event.repository) deliver(onboardingRepository(*event.repository));
      if (event.issue) deliver(*event.issue);
    });
    // Only now: a done line is not yet a search that ended well.
    deliver(OnboardingEvent::Finished{});
  });
}

void inspectWithEngine(const EngineClient& client, const OnboardingRepository& repository,
                       const SafetySettings& safety, DiscoveryCancellation& cancellation,
                       const OnboardingDelivery& deliver) {
  delivering(deliver, [&] {
    // A read cancelled before its thread got going stops here, before a temporary configuration is
    // made.
    cancellation.check();
    Configuration watchingIt({repository.path}, {}, 60);
    watchingIt.safetyDefaults = safety;
    const TemporaryConfiguration configuration(client.temporaryFolder, watchingIt);
    // Only this copy points at the temporary configuration; the caller's client stays as it is.
    // `configuration` lives until the end of the lambda, so it outlasts both engine calls.
    EngineClient engine = client;
    engine.configURL = configuration.path();

    const ScanReport report = engine.scan(&cancellation);
    // The engine lists no candidates while its scan has errors; with cleanup
    // off there are none to list.
    std::optional<QList<CleanupCandidate>> candidates;
    const QList<Repository> entries = entriesOf(repository, report);
    // An empty list and no list differ: the empty one says there is nothing to clean up, while an
    // unset one makes `inspectionFrom` mark the inspection incomplete.
    if (report.errors.isEmpty() && safety.cleanup == CleanupPolicy::Off) {
      candidates.emplace();
    } else if (report.errors.isEmpty() && !entries.isEmpty()) {
      // A refused list fails the inspection with the engine's message.
      candidates = engine.cleanupCandidates(entries.first(), &cancellation);
    }
    deliver(inspectionFrom(repository, report, candidates));
  });
}

bool inspectsAlike(const SafetySettings& a, const SafetySettings& b) {
  // Two different cleanup policies count as alike as long as neither is `Off`, and an unset
  // `discardWorktree` equals false.
  return (a.cleanup == CleanupPolicy::Off) == (b.cleanup == CleanupPolicy::Off) &&
         a.discardWorktree.value_or(false) == b.discardWorktree.value_or(false);
}

OnboardingInspection inspectionFrom(const OnboardingRepository& repository,
                                    const ScanReport& report,
                                    const std::optional<QList<CleanupCandidate>>& candidates) {
  const QList<Repository> entries = entriesOf(repository, report);
  Findings findings;
  // Errors go in before warnings: when both name the same path, the repeat is dropped and the
  // error's text remains as the details.
  addUnreadable(findings, report.errors, repository.path);
  addUnreadable(findings, report.warnings.value_or(QList<ScanIssue>{}), repository.path);
  // With scan errors a missing entry proves nothing, so the result is then an incomplete
  // inspection without branches instead of an exception.
  if (entries.isEmpty() && report.errors.isEmpty()) {
    throw UserFacingFailure(QStringLiteral("No repository was found at ") + repository.path +
                        QStringLiteral(" any more."));
  }

  OnboardingInspection inspection{{}, report.errors.isEmpty() && candidates.has_value(), {}};
  for (const Repository& entry : entries) {
    inspection.complete = inspection.complete && !entry.error;
    // A branch never published has no count: the engine's 0 ahead of no
    // upstream says nothing about what waits.
    const bool counted = !entry.error && !entry.noUpstream;
    // A checkout 2 ahead on `main` becomes `main` with 2; one on `topic` without upstream becomes
    // `topic` with no count, which later makes `waitingCount` none instead of a sum that is too
    // small.
    inspection.branches.append(OnboardingBranch{
        entry.branch.isEmpty() ? std::nullopt : std::optional(entry.branch),
        counted ? std::optional(entry.ahead) : std::nullopt});
    addBranchFindings(findings, entry);
  }
  if (!entries.isEmpty()) {
    const QStringList missingWorktrees = entries.first().missingWorktrees.value_or(QStringList{});
    for (const QString& missing : missingWorktrees) {
      findings.add(Kind::MissingWorktree, missing,
                   QStringLiteral("The worktree folder ") + missing +
                       QStringLiteral(" is gone; git still keeps its record."));
    }
    // Their branches are the repository's too; what waits on them no scan counted.
    if (!missingWorktrees.isEmpty()) {
      QSet<QString> missing;
      for (const QString& path : missingWorktrees) missing.insert(FileSystemPath::canonical(path));
      for (const LinkedWorktree& worktree : linkedWorktreesOf(repository.id)) {
        if (!worktree.branch.isEmpty() && missing.contains(FileSystemPath::canonical(worktree.folder))) {
          // The missing count is deliberate: two counted branches plus one of a vanished worktree,
          // all differently named, give a `branchCount` of 3 in a complete inspection but no
          // `waitingCount`.
          inspection.branches.append(OnboardingBranch{worktree.branch, std::nullopt});
        }
      }
    }
  }
  // An unset list adds no findings here; that it was never read shows only in `complete`.
  for (const CleanupCandidate& candidate : candidates.value_or(QList<CleanupCandidate>{})) {
    addCleanup(findings, candidate);
  }
  inspection.findings = findings.sorted();
  return inspection;
}

}  // namespace orvane
