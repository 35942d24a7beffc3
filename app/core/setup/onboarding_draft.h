#pragma once

// The whole state of one run of the setup assistant as a plain value: the
// settings it started from, the folders searched, the repositories found,
// the user's choices and the read jobs running for it. Its owner starts the
// jobs it hands out, feeds their events back through receive() and cancels
// the jobs it hands back. Operations refuse silently: no job, an empty list
// or false, and nothing changed, revision included.

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <initializer_list>
#include <optional>

#include "app/core/configuration/safety_settings.h"
#include "app/core/setup/onboarding_finish.h"
#include "app/core/setup/onboarding_inspection.h"
#include "app/core/setup/onboarding_jobs.h"
#include "app/core/setup/onboarding_owned_field.h"
#include "app/core/setup/onboarding_policy.h"
#include "app/core/setup/onboarding_repository.h"
#include "app/core/setup/onboarding_review.h"
#include "app/core/setup/onboarding_settings.h"

namespace orvane {

enum class OnboardingPhase { Editing, Saving, Saved, Closed };
enum class OnboardingSearchStatus { Searching, Partial, Complete };
enum class OnboardingCheckStatus { Pending, Checking, Incomplete, Complete, Failed };

/// A folder the user added to search.
struct OnboardingRoot {
  QUuid id;
  QString path;  // exactly as the user gave it
  OnboardingSearchStatus status = OnboardingSearchStatus::Searching;
  std::optional<QString> progress{};  // the folder last reported as searched
  QList<OnboardingIssue> issues{};    // in arrival order
  bool watchForNewRepositories = true;

  bool operator==(const OnboardingRoot&) const = default;
};

/// A found repository.
struct OnboardingRow {
  OnboardingRepository repository;  // as first reported
  /// Already watched before setup: never chosen, moved, removed or given a policy.
  bool alreadyWatching = false;
  /// The roots that reported it; empty only for a row watched before setup.
  QSet<QUuid> sources{};
  OnboardingCheckStatus check = OnboardingCheckStatus::Pending;
  std::optional<OnboardingInspection> inspection{};
  std::optional<QString> error{};  // of the last failed inspection
  QSet<QString> ignoredFindings{};

  const QString& id() const { return repository.id; }
  bool operator==(const OnboardingRow&) const = default;
};

class OnboardingDraft {
 public:
  static constexpr int maximumConcurrentInspections = 2;

  OnboardingDraft(OnboardingSettings base, const QUuid& session);

  const QUuid& session() const { return session_; }
  const OnboardingSettings& base() const { return base_; }
  /// Counts accepted changes; never lowered, never wrapped.
  quint64 revision() const { return revision_; }
  OnboardingPhase phase() const { return phase_; }
  const QList<OnboardingRoot>& roots() const { return roots_; }
  const QList<OnboardingRow>& repositories() const { return repositories_; }
  const QSet<QString>& selectedIDs() const { return selectedIDs_; }
  const QMap<QString, OnboardingPolicy>& policies() const { return policies_; }
  const QList<OnboardingReview>& reviews() const { return reviews_; }
  const std::optional<QString>& saveError() const { return saveError_; }
  const QMap<OnboardingScope, OnboardingJob>& liveJobs() const { return liveJobs_; }

  /// Lists the repositories watched before setup among the rows, as the
  /// last scan shows them, before any folder is searched: each one the
  /// base watches that no row holds yet, already watched and found by no
  /// root. Such a row stays when a root that also found it is removed.
  void listWatched(const QList<OnboardingRepository>& repositories);
  /// A search of a folder no root already names in any form of its path.
  std::optional<OnboardingJob> addRoot(const QString& path);
  /// A new search of a root whose search is not live.
  std::optional<OnboardingJob> continueSearch(const OnboardingScope& scope);
  /// An inspection of a found repository, at most two live at once.
  std::optional<OnboardingJob> beginInspection(const QString& repositoryID);
  /// Ends the scope's live job and returns it for cancelling.
  QList<OnboardingJob> stop(const OnboardingScope& scope);
  QList<OnboardingJob> suspend();
  /// Removes a root and the rows only it reported, but for those watched
  /// already; returns the jobs to cancel.
  QList<OnboardingJob> removeRoot(const OnboardingScope& scope);
  /// Removes a row for the rest of the setup; returns its inspection to cancel.
  QList<OnboardingJob> removeRepository(const QString& repositoryID);
  /// True when the event belongs to a live job and was applied.
  bool receive(const OnboardingEvent& event);

  // Choosing and ordering. Rows already watched are never chosen or moved.
  void setSelected(const QString& repositoryID, bool selected);
  void setSelected(const QStringList& repositoryIDs, bool selected);
  /// To `index` of the whole list, clamped into it.
  void moveRepository(const QString& repositoryID, qint64 index);
  /// Whether a root is watched for new repositories after setup.
  void watchParent(const OnboardingScope& scope, bool watch);

  // Policies of chosen rows; each records the fields it sets as the user's.
  /// Built-in values, then the base defaults, then the repository's policy.
  /// Reads only, in every phase.
  SafetySettings effectiveSafety(const QString& repositoryID) const;
  /// Writes all four controls; an unset one follows the current default.
  void customizeSafety(const QString& repositoryID, const OnboardingSafetyControls& controls);
  void applySafetyToSelected(const OnboardingSafetyControls& controls);
  void useCurrentDefaults(const QString& repositoryID);
  void setProduction(const QString& repositoryID, bool production);
  /// The patterns exactly as given.
  void setGuardedBranches(const QString& repositoryID, const QStringList& patterns);

  // Findings of the last inspection.
  /// Ignored until the row's next inspection result; drops its review.
  void ignore(const QString& repositoryID, const QString& findingID);
  /// Queues the repair that fits the finding; true when it is queued, now or before.
  bool queueReview(const QString& repositoryID, const QString& findingID);

  // Finishing.
  /// Stops every live job and enters saving; throws UserFacingFailure unless editing.
  OnboardingFinish prepareFinish();
  /// The outcome of saving `finish`; ignored unless it is the finish being saved.
  void saveFailed(const QString& message, const OnboardingFinish& finish);
  void saved(const OnboardingFinish& finish);
  /// Stops every live job, empties the setup and closes it; refused while
  /// saving. Returns the jobs to cancel.
  QList<OnboardingJob> cancel();

  bool operator==(const OnboardingDraft&) const = default;

 private:
  bool isEditing() const { return phase_ == OnboardingPhase::Editing; }
  void countChange();
  OnboardingJob startJob(const OnboardingScope& scope);
  OnboardingRow* row(const QString& repositoryID);
  OnboardingRoot* root(const QUuid& rootID);
  void dropReviewsOf(const QString& repositoryID);
  bool receiveInspection(const OnboardingScope& scope, const OnboardingEvent::Payload& payload);
  bool receiveSearch(const OnboardingScope& scope, const OnboardingEvent::Payload& payload);
  bool receiveFound(OnboardingRoot& source, const OnboardingRepository& found);
  /// A row that is not already watched, or none.
  const OnboardingRow* editableRow(const QString& repositoryID) const;
  /// An editable row that is chosen, or none.
  const OnboardingRow* chosenRow(const QString& repositoryID) const;
  /// Changes the repository's policy (the default one when it has none) and
  /// records `owned` as set by the user.
  void changePolicy(const QString& repositoryID, const std::function<void(OnboardingPolicy&)>& change,
                    std::initializer_list<OnboardingOwnedField> owned);
  bool outcomeFits(const OnboardingFinish& finish) const;

  QUuid session_;
  OnboardingSettings base_;
  quint64 revision_ = 0;
  OnboardingPhase phase_ = OnboardingPhase::Editing;
  QList<OnboardingRoot> roots_;
  QList<OnboardingRow> repositories_;
  QSet<QString> selectedIDs_;
  QMap<QString, OnboardingPolicy> policies_;
  QList<OnboardingReview> reviews_;
  std::optional<QString> saveError_;
  QMap<OnboardingScope, OnboardingJob> liveJobs_;
  // The draft's own bookkeeping, for the selection and finish operations.
  QMap<QString, bool> explicitSelections_;  // last explicit choice per id
  QSet<QString> selectionEdits_;            // ids whose choice the user changed
  QSet<QString> removedIDs_;                // ids removed; later finds are dropped
  QSet<OnboardingOwnedField> ownedFields_;
  std::optional<quint64> savingRevision_;
};

}  // namespace orvane
