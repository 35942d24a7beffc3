#pragma once

// Small labels the setup steps share: a repository's name over its path, the
// two-line summary of a set of safety settings, and the caption of a
// repository's check.

#include <QLabel>
#include <QStringList>
#include <QWidget>

#include "app/core/configuration/safety_settings.h"
#include "app/core/setup/onboarding_draft.h"
#include "app/core/setup/onboarding_repository.h"

namespace orvane {

class ActivityIndicator;

namespace setup {
class SelectableText;
}

/// The name in the headline font over the path, dimmed and selectable; both wrap.
class OnboardingRepositoryLabel : public QWidget {
  Q_OBJECT

 public:
  explicit OnboardingRepositoryLabel(const OnboardingRepository& repository,
                                     QWidget* parent = nullptr);
  void setRepository(const OnboardingRepository& repository);

 private:
  QLabel* name_;
  setup::SelectableText* path_;
};

/// Two dimmed caption lines over six of the nine settings; callers pass
/// resolved settings, since an unset switch reads "Off".
class OnboardingSafetySummary : public QWidget {
  Q_OBJECT

 public:
  explicit OnboardingSafetySummary(const SafetySettings& safety, QWidget* parent = nullptr);
  void setSafety(const SafetySettings& safety);

  /// The two lines for `safety`.
  static QStringList lines(const SafetySettings& safety);

 private:
  QLabel* first_;
  QLabel* second_;
};

/// A repository's check as a dimmed caption, with a spinner while it runs.
class OnboardingCheckLabel : public QWidget {
  Q_OBJECT

 public:
  explicit OnboardingCheckLabel(OnboardingCheckStatus status, QWidget* parent = nullptr);
  void setStatus(OnboardingCheckStatus status);

  static QString text(OnboardingCheckStatus status);

 private:
  ActivityIndicator* spinner_;
  QLabel* text_;
};

/// The words the summaries and the pickers use for a setting's value.
QString switchWord(const std::optional<bool>& on);
QString publishWord(const std::optional<PublishPolicy>& policy);
QString cleanupWord(const std::optional<CleanupPolicy>& policy);

}  // namespace orvane
