#pragma once

// The sheet in which the user confirms one pending action: what will happen,
// what will be lost, the typed repository name where the action needs it.
// Every button calls the model; the presenter closes the sheet when the
// model clears the prompt.

#include <QDialog>

#include "app/core/scan/action_prompt.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace orvane {

class AppModel;

class ActionConfirmation : public QDialog {
  Q_OBJECT

 public:
  ActionConfirmation(AppModel& model, ActionPrompt prompt, QWidget* parent = nullptr);

  const ActionPrompt& prompt() const { return prompt_; }

  /// Escape, and closing the window, act as "Cancel".
  void reject() override;

 private:
  void addExplanation(QLayout* column);
  /// Whether the typed name, where one is needed, matches.
  bool canConfirm() const;
  void refresh();

  AppModel& model_;
  const ActionPrompt prompt_;
  QLineEdit* typedName_ = nullptr;
  QPushButton* always_ = nullptr;
  QPushButton* confirm_ = nullptr;
  /// Says that the confirmation was taken and waits for the running refresh.
  QLabel* waiting_ = nullptr;
};

}  // namespace orvane
