#pragma once

// One settings field of one repository: what the setup user set, and what a
// finish merge names when it collides with a change made elsewhere.

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace orvane {

enum class OnboardingSafetyField { Publish, PushTags, PullRebase, Cleanup };

/// "publish", "pushTags", "pullRebase", "cleanup"; the field of exactly that text.
QString rawValue(OnboardingSafetyField field);
std::optional<OnboardingSafetyField> safetyFieldFromRawValue(const QString& text);

class OnboardingOwnedField {
 public:
  /// The cases, in order.
  enum class Kind { Repository, Exclusion, Production, GuardedBranches, Safety };

  static OnboardingOwnedField repository(const QString& id) { return {Kind::Repository, id, {}}; }
  static OnboardingOwnedField exclusion(const QString& id) { return {Kind::Exclusion, id, {}}; }
  static OnboardingOwnedField production(const QString& id) { return {Kind::Production, id, {}}; }
  static OnboardingOwnedField guardedBranches(const QString& id) {
    return {Kind::GuardedBranches, id, {}};
  }
  static OnboardingOwnedField safety(const QString& id, OnboardingSafetyField field) {
    return {Kind::Safety, id, field};
  }

  Kind kind() const { return kind_; }
  const QString& repositoryID() const { return repositoryID_; }
  /// Set exactly for the safety case.
  std::optional<OnboardingSafetyField> safetyField() const { return safetyField_; }

  bool operator==(const OnboardingOwnedField&) const = default;

 private:
  OnboardingOwnedField(Kind kind, const QString& id, std::optional<OnboardingSafetyField> field)
      : kind_(kind), repositoryID_(id), safetyField_(field) {}

  Kind kind_;
  QString repositoryID_;
  std::optional<OnboardingSafetyField> safetyField_;
};

size_t qHash(const OnboardingOwnedField& field, size_t seed = 0);

}  // namespace orvane
