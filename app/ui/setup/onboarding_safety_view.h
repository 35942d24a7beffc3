#pragma once

// Setup step 3, "Keep your work safe": the current defaults with four
// controls applied to every chosen repository at once, and a card per
// chosen repository with its production flag, its own controls and its
// guarded branch patterns. Every change goes out as one safety intent.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QString>

#include <functional>

#include "app/core/setup/onboarding_draft.h"
#include "app/core/setup/onboarding_screen_context.h"
#include "app/core/setup/onboarding_screen_state.h"
#include "app/ui/setup/onboarding_step_layout.h"
#include "app/ui/setup/setup_widgets.h"

namespace orvane {

class OnboardingGuardedBranchesEditor;
class OnboardingRepositoryLabel;
class OnboardingSafetyControlEditor;
class OnboardingSafetySummary;

namespace setup {
class SymbolLabel;
}

using OnboardingSafetySend = std::function<void(const OnboardingSafetyIntent&)>;

/// The card of one chosen repository.
class OnboardingSafetyRepositoryView : public QGroupBox {
  Q_OBJECT

 public:
  OnboardingSafetyRepositoryView(OnboardingSafetySend send, QWidget* parent = nullptr);
  void display(const OnboardingDraft& draft, const OnboardingScreenContext& context,
               const OnboardingRow& row);
  bool isCustomizing() const { return customizing_; }

 private:
  void showCustomizing();

  OnboardingSafetySend send_;
  QString id_;
  QStringList patterns_;
  bool customizing_ = false;
  OnboardingRepositoryLabel* label_;
  QCheckBox* production_;
  QPushButton* customize_;
  OnboardingSafetySummary* summary_;
  setup::SymbolLabel* productionNote_;
  setup::SelectableText* guarded_;
  QLabel* message_;
  QWidget* editors_;
  OnboardingSafetyControlEditor* controls_;
  OnboardingGuardedBranchesEditor* guardedEditor_;
};

class OnboardingSafetyView : public OnboardingStepLayout {
  Q_OBJECT

 public:
  OnboardingSafetyView(const OnboardingDraft& draft, const OnboardingScreenContext& context,
                       OnboardingSafetySend send, std::function<void()> back,
                       std::function<void()> next, std::function<void()> cancel,
                       QWidget* parent = nullptr);

  /// Shows a newer draft; the box's controls and each card's open editors stay.
  void display(const OnboardingDraft& draft, const OnboardingScreenContext& context);

  /// The settings new repositories follow: the built-in values overlaid
  /// with the saved defaults.
  static SafetySettings currentDefaults(const OnboardingDraft& draft);

 private:
  void showDefaults();

  OnboardingSafetySend send_;
  OnboardingSafetyControls controls_;
  SafetySettings defaults_;
  OnboardingSafetySummary* defaultsSummary_;
  OnboardingSafetyControlEditor* defaultsEditor_;
  QPushButton* apply_;
  QLabel* accessSummary_;
  setup::KeyedColumn<QString, OnboardingSafetyRepositoryView> cards_;
};

}  // namespace orvane
