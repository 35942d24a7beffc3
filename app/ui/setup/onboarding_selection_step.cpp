/*
 * Puts a ready-made screen above a divider and a navigation footer. The callbacks go straight to
 * the footer, whose buttons run them; an Escape or Return that reaches this widget clicks those
 * same buttons.
 */
#include "app/ui/setup/onboarding_selection_step.h"

#include <QVBoxLayout>

#include "app/ui/setup/onboarding_step_layout.h"
#include "app/ui/view_style.h"

namespace orvane {

OnboardingSelectionStep::OnboardingSelectionStep(QWidget* screen, std::function<void()> back,
                                                 std::function<void()> next,
                                                 std::function<void()> cancel, QWidget* parent)
    : QWidget(parent), screen_(screen), footer_(new OnboardingStepFooter) {
  setObjectName(QStringLiteral("selectionStep"));
  setMinimumSize(660, 500);
  footer_->addNavigation(std::move(back), std::move(next), std::move(cancel));
  auto* frame = new QVBoxLayout(this);
  frame->setSpacing(0);
  frame->setContentsMargins(0, 0, 0, 0);
  frame->addWidget(screen_, 1);
  frame->addWidget(divider());
  frame->addWidget(footer_);
}

// Disabling the footer disables its buttons with it, and press() passes over a disabled button, so
// Escape and Return stop along with the clicks.
void OnboardingSelectionStep::setNavigationEnabled(bool enabled) { footer_->setEnabled(enabled); }

void OnboardingSelectionStep::keyPressEvent(QKeyEvent* event) {
  // Keys no control of the screen used: Escape cancels, Return goes on.
  if (!footer_->press(event)) QWidget::keyPressEvent(event);
}

}  // namespace orvane
