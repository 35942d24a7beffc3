#pragma once

// What became of the repairs requested during setup, once they ran after it
// was saved: one that succeeded settles the findings it was about, and one
// that failed keeps its error, for the done step to show. Pruning removes the
// records of every missing worktree of its repository, so one run is the
// repair of all their reviews.

#include <QList>
#include <QString>

#include <optional>
#include <utility>

#include "app/core/setup/onboarding_inspection.h"
#include "app/core/setup/onboarding_review.h"

namespace orvane {

class OnboardingRepairs {
 public:
  /// The repair of `review` ran, and succeeded or failed with `error`; what
  /// became of it stands for every review it covers.
  void succeeded(const OnboardingReview& review);
  void failed(const OnboardingReview& review, const QString& error);

  /// Whether a repair that ran settled `finding` of the repository `repositoryID`.
  bool settles(const QString& repositoryID, const OnboardingFinding& finding) const;
  /// Why the repair of `review` failed, when its last run did.
  std::optional<QString> failure(const OnboardingReview& review) const;

 private:
  QList<OnboardingReview> succeeded_;
  QList<std::pair<OnboardingReview, QString>> failed_;
};

}  // namespace orvane
