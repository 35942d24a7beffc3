#pragma once

// A repair the user asks setup to run afterwards, and whether it can be offered.

#include <QString>

#include <optional>
#include <variant>

#include "app/core/setup/onboarding_inspection.h"

namespace orvane {

enum class OnboardingReviewKind { PruneWorktrees, Cleanup, Publish };

/// "pruneWorktrees", "cleanup", "publish"; the kind of exactly that text.
QString rawValue(OnboardingReviewKind kind);
std::optional<OnboardingReviewKind> reviewKindFromRawValue(const QString& text);

struct OnboardingReview {
  QString repositoryID;  // an OnboardingRepository id
  QString findingID;     // an OnboardingFinding id within that repository
  QString target;
  OnboardingReviewKind kind;

  bool operator==(const OnboardingReview&) const = default;

  /// Whether running this review does what `asked` asks: it is the same, or
  /// both prune the same repository, which removes the records of all its
  /// missing worktrees at once.
  bool covers(const OnboardingReview& asked) const;
};

/// The review that repairs `finding` of the repository `repositoryID`, before
/// the publish policy is considered; none when no repair is about it.
std::optional<OnboardingReview> reviewOf(const QString& repositoryID,
                                         const OnboardingFinding& finding);

/// The answer for one review: offered (perhaps behind the typed repository
/// name) or not, with the reason.
class OnboardingReviewAvailability {
 public:
  static OnboardingReviewAvailability available(bool requiresTypedName) {
    return OnboardingReviewAvailability(Available{requiresTypedName});
  }
  static OnboardingReviewAvailability unavailable(const QString& reason) {
    return OnboardingReviewAvailability(Unavailable{reason});
  }

  bool isAvailable() const { return std::holds_alternative<Available>(value_); }
  /// False when unavailable.
  bool requiresTypedName() const {
    return isAvailable() && std::get<Available>(value_).requiresTypedName;
  }
  /// The reason it cannot be offered; none when available.
  std::optional<QString> reason() const;

  bool operator==(const OnboardingReviewAvailability&) const = default;

 private:
  struct Available {
    bool requiresTypedName;
    bool operator==(const Available&) const = default;
  };
  struct Unavailable {
    QString reason;
    bool operator==(const Unavailable&) const = default;
  };
  explicit OnboardingReviewAvailability(std::variant<Available, Unavailable> value)
      : value_(std::move(value)) {}

  std::variant<Available, Unavailable> value_;
};

}  // namespace orvane
