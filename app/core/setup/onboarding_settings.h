#pragma once

// The persisted settings as setup sees them: the snapshot setup starts from
// and the one it merges into when it finishes.

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <exception>

#include "app/core/setup/onboarding_owned_field.h"
#include "app/core/setup/onboarding_policy.h"
#include "app/core/configuration/safety_settings.h"

namespace orvane {

struct OnboardingSettings {
  /// Carried along uninterpreted; a merge keeps the current value.
  QString version;
  QSet<QString> existingRepositoryIDs;  // the repositories already watched
  QStringList watchedFolders;
  QSet<QString> excludedRepositories;
  QStringList repositoryOrder;  // repository ids in display order
  SafetySettings safetyDefaults = SafetySettings::safe();
  QMap<QString, OnboardingPolicy> policies;  // keyed by repository id

  /// The given two, nothing watched, excluded, ordered or overridden, and the
  /// built-in safe values as the defaults.
  OnboardingSettings(QString version, QSet<QString> existingRepositoryIDs)
      : version(std::move(version)), existingRepositoryIDs(std::move(existingRepositoryIDs)) {}

  bool operator==(const OnboardingSettings&) const = default;
};

/// The error of a finish merge: every field where setup's value would
/// overwrite a change made elsewhere, in the order found. It has no text of
/// its own; the host chooses what the user reads.
class OnboardingConflict : public std::exception {
 public:
  explicit OnboardingConflict(QList<OnboardingOwnedField> fields) : fields_(std::move(fields)) {}

  const QList<OnboardingOwnedField>& fields() const { return fields_; }
  const char* what() const noexcept override { return "setup conflicts with changed settings"; }

  bool operator==(const OnboardingConflict& other) const { return fields_ == other.fields_; }

 private:
  QList<OnboardingOwnedField> fields_;
};

}  // namespace orvane
