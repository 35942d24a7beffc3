#pragma once

// What became of the repairs requested during setup, once they ran after it
// was saved: one that succeeded settles the findings it was about, one that
// failed keeps its error, and one that could not be offered (what it was
// about is gone since the check) says so and settles them too, for the done
// step to show. Pruning removes the records of every missing worktree of its
// repository, so one run is the repair of all their reviews.

#include <QList>
#include <QString>

#include <optional>

#include "app/core/setup/onboarding_inspection.h"
#include "app/core/setup/onboarding_review.h"

namespace orvane {

class OnboardingRepairs {
 public:
  enum class Outcome { Repaired, Failed, Unavailable };

  /// The repair of `review` ran, and succeeded or failed with `error`; what
  /// became of it stands for every review it covers.
  void succeeded(const OnboardingReview& review);
  void failed(const OnboardingReview& review, const QString& error);
  /// The repair of `review` was not offered: the last scan no longer shows what it is about.
  void unavailable(const OnboardingReview& review);

  /// Whether `finding` of the repository `repositoryID` is settled: a repair
  /// of it ran, or found nothing left of it.
  bool settles(const QString& repositoryID, const OnboardingFinding& finding) const;
  /// What became of `review` the last time it was asked for; none before.
  std::optional<Outcome> outcome(const OnboardingReview& review) const;
  /// Why the repair of `review` failed, when its last run did.
  std::optional<QString> failure(const OnboardingReview& review) const;
  /// Whether asking for `review` now can still do something: it was not
  /// repaired, and it was not found gone.
  bool waits(const OnboardingReview& review) const;

 private:
  struct Entry {
    OnboardingReview review;
    Outcome outcome;
    QString error;
  };
  /// The entry that covers `review`, the latest first.
  const Entry* entryFor(const OnboardingReview& review) const;
  void record(const OnboardingReview& review, Outcome outcome, const QString& error = {});

  QList<Entry> entries_;
};

}  // namespace orvane
