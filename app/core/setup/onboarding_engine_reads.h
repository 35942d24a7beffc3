#pragma once

// Setup's two reads through the engine: the folder search of a search root
// and the inspection of one found repository. Each blocks its caller until
// the engine has exited and stops at once when its handle is cancelled.

#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include "app/core/scan/cleanup_candidate.h"
#include "app/core/discovery/discovered_repository.h"
#include "app/core/discovery/discovery_cancellation.h"
#include "app/core/engine_client/engine_client.h"
#include "app/core/configuration/safety_settings.h"
#include "app/core/scan/scan_report.h"
#include "app/core/setup/onboarding_inspection.h"
#include "app/core/setup/onboarding_jobs.h"
#include "app/core/setup/onboarding_repository.h"

namespace orvane {

/// Hands one event's payload on, on the reading thread.
using OnboardingDelivery = std::function<void(const OnboardingEvent::Payload&)>;

/// A found repository as setup knows it: its main worktree is its id, the
/// folder where the search met it its path.
OnboardingRepository onboardingRepository(const DiscoveredRepository& found);

/// Searches `folder`: each found repository and unreadable folder as the
/// engine reports it, then `Finished` once the engine has ended complete, or
/// one `Failure` with the message. Once cancelled, nothing more is delivered.
void searchWithEngine(const EngineClient& client, const QString& folder,
                      DiscoveryCancellation& cancellation, const OnboardingDelivery& deliver);

/// Inspects `repository` through a scan, and its cleanup list, of a
/// configuration of its own that watches only its folder under `safety`;
/// delivers the inspection, or one `Failure` with the engine's message when
/// the scan or the list fails. Once cancelled, nothing.
void inspectWithEngine(const EngineClient& client, const OnboardingRepository& repository,
                       const SafetySettings& safety, DiscoveryCancellation& cancellation,
                       const OnboardingDelivery& deliver);

/// Whether inspections under `a` and under `b` find the same: the cleanup
/// list is empty with cleanup off and leaves out worktrees with files to
/// discard unless discarding is allowed; nothing else they read depends on
/// the settings.
bool inspectsAlike(const SafetySettings& a, const SafetySettings& b);

/// What a scan of the repository's folder and its cleanup list (none when
/// the scan's errors kept it from being listed) tell about it. A branch
/// without upstream has no waiting count. Throws UserFacingFailure when the scan
/// did not find the repository.
OnboardingInspection inspectionFrom(const OnboardingRepository& repository,
                                    const ScanReport& report,
                                    const std::optional<QList<CleanupCandidate>>& candidates);

}  // namespace orvane
