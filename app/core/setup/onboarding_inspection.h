#pragma once

// What inspecting one repository during setup found: its branches and the
// findings the user may want to look at.

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace orvane {

/// One local branch; a name may occur more than once in one inspection.
struct OnboardingBranch {
  std::optional<QString> name;
  std::optional<qint64> ahead;  // commits waiting to be pushed

  bool operator==(const OnboardingBranch&) const = default;
};

enum class OnboardingFindingKind {
  FolderUnavailable,
  MissingWorktree,
  Cleanup,
  NoUpstream,
  Detached,
  Diverged,
  OperationInProgress,
};

/// The case name ("folderUnavailable" ...); the kind of exactly that text.
QString rawValue(OnboardingFindingKind kind);
std::optional<OnboardingFindingKind> findingKindFromRawValue(const QString& text);
/// A JSON string holding a case name; anything else throws DecodingError.
OnboardingFindingKind findingKindFromJson(const nlohmann::json& value, const QString& path);
nlohmann::json toJson(OnboardingFindingKind kind);

struct OnboardingFinding {
  QString id;  // unique within its repository
  OnboardingFindingKind kind;
  QString target;   // the thing the finding concerns
  QString message;  // the sentence shown for it
  std::optional<QString> details;
  bool dirty = false;  // it involves uncommitted work

  bool operator==(const OnboardingFinding&) const = default;
};

struct OnboardingInspection {
  QList<OnboardingBranch> branches;
  bool complete = false;  // the inspection covered everything
  QList<OnboardingFinding> findings;

  bool operator==(const OnboardingInspection&) const = default;

  /// Distinct branch names; none unless complete.
  std::optional<qint64> branchCount() const;
  /// The commits waiting across distinct names, each name counted once; none
  /// unless complete and every branch of a name agrees on a count of 0 or more
  /// and the sum fits.
  std::optional<qint64> waitingCount() const;
};

}  // namespace orvane
