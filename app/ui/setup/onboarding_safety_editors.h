#pragma once

// The two editors of the safety step: the four pickers of the controls that
// setup offers, and the guarded branch patterns with their own text field.

#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

#include "app/core/configuration/safety_settings.h"
#include "app/core/setup/onboarding_policy.h"

namespace orvane {

/// "New branches", "Push tags", "Pull with rebase" and "Merged and pushed
/// cleanup", each offering first the current default, which leaves the
/// control unset. It keeps no copy: every choice hands the whole changed set
/// to `write`, and display() shows what the owner holds.
class OnboardingSafetyControlEditor : public QWidget {
  Q_OBJECT

 public:
  explicit OnboardingSafetyControlEditor(
      std::function<void(const OnboardingSafetyControls&)> write, QWidget* parent = nullptr);

  /// Shows `controls`, with `defaults` named in the current-default entries.
  void display(const OnboardingSafetyControls& controls, const SafetySettings& defaults);

 private:
  std::function<void(const OnboardingSafetyControls&)> write_;
  OnboardingSafetyControls shown_;
  QComboBox* publish_;
  QComboBox* pushTags_;
  QComboBox* pullRebase_;
  QComboBox* cleanup_;
};

/// The guarded branch patterns as comma-separated text; only its buttons save.
class OnboardingGuardedBranchesEditor : public QWidget {
  Q_OBJECT

 public:
  explicit OnboardingGuardedBranchesEditor(std::function<void(const QStringList&)> save,
                                           QWidget* parent = nullptr);

  /// Shows the patterns in force: the text follows them when they change,
  /// and keeps an edit in progress while they stay the same.
  void display(const QStringList& patterns);
  /// Fills the text from `patterns` whatever it holds, as when first shown.
  void reset(const QStringList& patterns);

  /// The patterns of `text`: split at commas and line breaks, each trimmed
  /// of spaces and tabs, empty ones dropped, the rest kept in order.
  static QStringList parse(const QString& text);

 private:
  std::function<void(const QStringList&)> save_;
  QStringList patterns_;
  QLineEdit* text_;
};

}  // namespace orvane
