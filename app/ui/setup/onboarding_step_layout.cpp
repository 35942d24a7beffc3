/*
 * Builds the shared frame of the setup steps and turns Escape and Return into clicks on footer
 * buttons. A key that no focused child accepts travels up to the layout's keyPressEvent(), which
 * offers it to the footer's press(); that clicks the registered button, and its clicked signal
 * runs the callback. Buttons are registered by addNavigation() or directly by setKeyButtons();
 * until then press() claims no key.
 */
#include "app/ui/setup/onboarding_step_layout.h"

#include <QKeyEvent>
#include <QPushButton>

#include "app/ui/setup/setup_widgets.h"
#include "app/ui/view_style.h"

namespace orvane {

OnboardingStepFooter::OnboardingStepFooter(QWidget* parent)
    : QWidget(parent), row_(new QHBoxLayout(this)) {
  setObjectName(QStringLiteral("stepFooter"));
  row_->setSpacing(12);
  row_->setContentsMargins(20, 20, 20, 20);
}

void OnboardingStepFooter::addNavigation(std::function<void()> back, std::function<void()> next,
                                         std::function<void()> cancel) {
  QPushButton* cancelButton = setup::button(tr("Cancel setup"), QStringLiteral("cancelSetup"));
  row_->addWidget(cancelButton);
  // Called without a test, so `cancel` must hold a function, and so must `next` below; only `back`
  // may be empty.
  connect(cancelButton, &QPushButton::clicked, this, [cancel = std::move(cancel)] { cancel(); });
  if (back) {
    QPushButton* backButton = setup::button(tr("Back"), QStringLiteral("back"));
    row_->addWidget(backButton);
    connect(backButton, &QPushButton::clicked, this, [back = std::move(back)] { back(); });
  }
  row_->addStretch(1);
  QPushButton* nextButton = setup::button(tr("Next"), QStringLiteral("next"));
  row_->addWidget(nextButton);
  connect(nextButton, &QPushButton::clicked, this, [next = std::move(next)] { next(); });
  setKeyButtons(cancelButton, nextButton);
}

void OnboardingStepFooter::setKeyButtons(QAbstractButton* cancel, QAbstractButton* forward) {
  // Both members are QPointers, which turn null when their button is destroyed, so press() need
  // only test for null. A later call replaces the pair.
  cancelButton_ = cancel;
  forwardButton_ = forward;
}

bool OnboardingStepFooter::press(const QKeyEvent* event) const {
  auto pressed = [](QAbstractButton* button) {
    // A hidden or disabled parent counts here too, so switching off the whole footer also silences
    // its keys.
    if (!button || !button->isVisible() || !button->isEnabled()) return false;
    button->click();
    return true;
  };
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Enter on the keypad arrives with KeypadModifier, so that one is let through. The whole set is
  // compared: Shift+Return, or keypad Enter with Shift held, equals neither value and is refused.
  if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier) {
    return false;
  }
  // False also when the key fits but its button cannot be pressed; the callers then hand the event
  // on to QWidget.
  return (event->key() == Qt::Key_Escape && pressed(cancelButton_)) ||
         (enter && pressed(forwardButton_));
}

OnboardingStepLayout::OnboardingStepLayout(qint64 step, const QString& title,
                                           const QString& subtitle, QWidget* parent)
    : QWidget(parent),
      scroll_(nullptr),
      entries_(nullptr),
      title_(setup::title(title, QStringLiteral("stepTitle"), TextSize::LargeTitle)),
      subtitle_(setup::secondaryText(subtitle, QStringLiteral("stepSubtitle"))),
      footer_(new OnboardingStepFooter) {
  setObjectName(QStringLiteral("stepLayout"));
  setMinimumSize(660, 500);
  title_->setAccessibleDescription(tr("Heading"));
  // An empty subtitle keeps its line.
  subtitle_->setMinimumHeight(subtitle_->fontMetrics().height());

  // One call yields both pointers, hence the null initialisers above; entries_ can be used only
  // from here on.
  std::tie(scroll_, entries_) =
      setup::scrollingColumn(QStringLiteral("stepContent"), QStringLiteral("stepColumn"),
                             kEntrySpacing);
  entries_->setContentsMargins(24, 24, 24, 24);
  entries_->addWidget(setup::secondaryText(tr("Step %1 of 5").arg(step),
                                           QStringLiteral("stepCounter"), TextSize::Caption));
  entries_->addWidget(title_);
  entries_->addWidget(subtitle_);
  entries_->addStretch(1);

  auto* frame = new QVBoxLayout(this);
  frame->setSpacing(0);
  frame->setContentsMargins(0, 0, 0, 0);
  frame->addWidget(scroll_, 1);
  frame->addWidget(divider());
  frame->addWidget(footer_);
}

void OnboardingStepLayout::setTitle(const QString& title) { title_->setText(title); }

void OnboardingStepLayout::setSubtitle(const QString& subtitle) { subtitle_->setText(subtitle); }

// In a column of 4 items the stretch has index 3; the entry takes 3 and the stretch moves to 4, so
// entries keep the order of the calls.
void OnboardingStepLayout::addEntry(QWidget* entry) {
  // Before the closing stretch, which keeps the entries at the top.
  entries_->insertWidget(entries_->count() - 1, entry);
}

void OnboardingStepLayout::keyPressEvent(QKeyEvent* event) {
  // Keys no control inside used come here: Escape cancels, Return goes on.
  if (!footer_->press(event)) QWidget::keyPressEvent(event);
}

}  // namespace orvane
