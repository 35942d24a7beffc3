#pragma once

// What the last three setup steps (keep your work safe, things to check,
// done) send and derive. They never change the draft themselves: they show
// values computed from it and report the user's actions as intents that the
// host applies to its draft.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <variant>

#include "app/core/setup/onboarding_draft.h"
#include "app/core/setup/onboarding_policy.h"
#include "app/core/setup/onboarding_repairs.h"
#include "app/core/setup/onboarding_repository.h"
#include "app/core/setup/onboarding_review.h"

namespace orvane {

/// What the safety step sends; each case is one of the draft's policy
/// operations, which make every test themselves.
struct OnboardingSafetyIntent {
  struct ApplyToSelected {
    OnboardingSafetyControls controls;
    bool operator==(const ApplyToSelected&) const = default;
  };
  struct Customize {
    QString repositoryID;
    OnboardingSafetyControls controls;
    bool operator==(const Customize&) const = default;
  };
  struct UseCurrentDefaults {
    QString repositoryID;
    bool operator==(const UseCurrentDefaults&) const = default;
  };
  struct Production {
    QString repositoryID;
    bool production = false;
    bool operator==(const Production&) const = default;
  };
  struct GuardedBranches {
    QString repositoryID;
    QStringList patterns;
    bool operator==(const GuardedBranches&) const = default;
  };
  /// The cases, in order.
  using Value = std::variant<ApplyToSelected, Customize, UseCurrentDefaults, Production,
                             GuardedBranches>;

  static OnboardingSafetyIntent applyToSelected(const OnboardingSafetyControls& controls) {
    return {ApplyToSelected{controls}};
  }
  static OnboardingSafetyIntent customize(const QString& id,
                                          const OnboardingSafetyControls& controls) {
    return {Customize{id, controls}};
  }
  static OnboardingSafetyIntent useCurrentDefaults(const QString& id) {
    return {UseCurrentDefaults{id}};
  }
  static OnboardingSafetyIntent production(const QString& id, bool production) {
    return {Production{id, production}};
  }
  static OnboardingSafetyIntent guardedBranches(const QString& id, const QStringList& patterns) {
    return {GuardedBranches{id, patterns}};
  }

  void apply(OnboardingDraft& draft) const;

  Value value;
  bool operator==(const OnboardingSafetyIntent&) const = default;
};

/// What the findings step sends about one finding of one repository.
struct OnboardingProblemIntent {
  enum class Kind { Ignore, QueueReview };

  static OnboardingProblemIntent ignore(const QString& repositoryID, const QString& findingID) {
    return {Kind::Ignore, repositoryID, findingID};
  }
  static OnboardingProblemIntent queueReview(const QString& repositoryID,
                                             const QString& findingID) {
    return {Kind::QueueReview, repositoryID, findingID};
  }

  /// True when it acted. A review is queued only with an `availability`
  /// that offers it: the current answer for that review, none when unknown.
  /// Ignoring acts only on a chosen row that is not already watched.
  bool apply(OnboardingDraft& draft,
             const std::optional<OnboardingReviewAvailability>& availability) const;

  Kind kind;
  QString repositoryID;
  QString findingID;
  bool operator==(const OnboardingProblemIntent&) const = default;
};

/// What the findings step shows for one finding: what the user can do about
/// it and the review that fits it.
struct OnboardingProblemState {
  OnboardingProblemState(const OnboardingDraft& draft, const OnboardingRow& row,
                         const OnboardingFinding& finding);

  QString guidance;
  /// The label of the request to review it after setup; none for kinds
  /// that cannot be queued.
  std::optional<QString> reviewTitle;
  /// The review queuing would produce now (the queued one once queued);
  /// none while the draft would refuse it.
  std::optional<OnboardingReview> review;
  /// The draft holds a review for this repository and finding.
  bool queued = false;

  bool operator==(const OnboardingProblemState&) const = default;
};

/// One answer of the review service, stamped with the draft it was asked
/// for: any later change of the draft makes it stale.
struct OnboardingReviewStatus {
  OnboardingReviewStatus(const OnboardingDraft& draft, const OnboardingReview& review,
                         const OnboardingReviewAvailability& availability)
      : session(draft.session()),
        revision(draft.revision()),
        review(review),
        availability(availability) {}

  /// The answer while it is current for `review` in `draft`; none otherwise.
  std::optional<OnboardingReviewAvailability> value(const OnboardingReview& review,
                                                    const OnboardingDraft& draft) const;
  /// The answer of the last status in `statuses` that is current for `review`.
  static std::optional<OnboardingReviewAvailability> current(
      const QList<OnboardingReviewStatus>& statuses, const OnboardingReview& review,
      const OnboardingDraft& draft);

  QUuid session;
  quint64 revision = 0;
  OnboardingReview review;
  OnboardingReviewAvailability availability;

  bool operator==(const OnboardingReviewStatus&) const = default;
};

/// The folder issues the user chose to ignore, per setup run and search root.
class OnboardingSourceIssueDismissals {
 public:
  /// Once per issue; issues are compared by path and error.
  void ignore(const OnboardingIssue& issue, const QUuid& root, const QUuid& session);
  bool contains(const OnboardingIssue& issue, const QUuid& root, const QUuid& session) const;
  /// A new search of the root: its issues count again until ignored anew.
  void searchStarted(const QUuid& root, const QUuid& session);

  bool operator==(const OnboardingSourceIssueDismissals&) const = default;

 private:
  QMap<QUuid, QMap<QUuid, QList<OnboardingIssue>>> ignored_;  // session, then root
};

/// The done step's summary of what finishing would save.
struct OnboardingCompletionState {
  explicit OnboardingCompletionState(
      const OnboardingDraft& draft,
      const OnboardingSourceIssueDismissals& sourceDismissals = OnboardingSourceIssueDismissals(),
      const OnboardingRepairs& repairs = OnboardingRepairs());

  /// The repositories `draft` adds: chosen, not watched yet, in draft order.
  static QList<OnboardingRow> addedRows(const OnboardingDraft& draft);

  /// The repositories this setup adds (`addedRows`).
  QList<OnboardingRow> rows;
  /// Rows whose check is not complete.
  qint64 incompleteCheckCount = 0;
  /// Findings neither ignored nor settled by a repair that ran (a failed
  /// check without any counts as one) and folder issues not dismissed.
  qint64 attentionCount = 0;
  /// Commits waiting across `rows`; none unless every row's count is known.
  std::optional<qint64> waitingCount;
  /// Repositories watched after setup.
  qint64 watchedCount = 0;
  /// The draft takes a finish now.
  bool canFinish = false;
  /// "Retry", "Finish" or "Set up later".
  QString finishTitle;

  bool operator==(const OnboardingCompletionState&) const = default;
};

}  // namespace orvane
