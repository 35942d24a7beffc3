#pragma once

// Everything a setup draft hands over for saving, at one revision.

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include "app/core/setup/onboarding_jobs.h"
#include "app/core/setup/onboarding_owned_field.h"
#include "app/core/setup/onboarding_policy.h"
#include "app/core/setup/onboarding_repository.h"
#include "app/core/setup/onboarding_review.h"
#include "app/core/setup/onboarding_settings.h"

namespace orvane {

struct OnboardingFinish {
  QUuid session;
  quint64 revision = 0;                    // the draft revision being saved
  OnboardingSettings base;                 // the settings setup started from
  QList<OnboardingRepository> selected{};  // to add, in the draft's order
  QStringList parentFolders{};             // folders to watch for new repositories
  QStringList incompleteRoots{};           // search folders whose search did not complete
  QSet<QString> exclusions{};              // repository ids the user deselected
  QMap<QString, OnboardingPolicy> policies{};
  QSet<OnboardingOwnedField> ownedFields{};
  QList<OnboardingReview> reviews{};     // repairs to run after setup
  QList<OnboardingJob> cancelledJobs{};  // reads stopped on finishing; the host cancels them

  /// Nothing to add: the user finished without choosing a repository.
  bool setUpLater() const { return selected.isEmpty(); }

  /// Three-way merge into `current`: setup's value wherever it cannot
  /// overwrite a change made since `base`. A selected repository that is
  /// watched by now is no collision of its own: the outcome is the one setup
  /// wants. Throws OnboardingConflict naming every collision; no partial
  /// result. Changes neither input.
  OnboardingSettings merging(const OnboardingSettings& current) const;
};

}  // namespace orvane
