#include "app/ui/setup/onboarding_step_layout.h"

#include "app/ui/setup/setup_widgets.h"
#include "app/ui/view_style.h"

namespace orvane {

OnboardingStepLayout::OnboardingStepLayout(qint64 step, const QString& title,
                                           const QString& subtitle, QWidget* parent)
    : QWidget(parent),
      scroll_(new QScrollArea(this)),
      entries_(nullptr),
      title_(setup::title(title, QStringLiteral("stepTitle"), TextSize::LargeTitle)),
      subtitle_(setup::secondaryText(subtitle, QStringLiteral("stepSubtitle"))),
      footer_(new QHBoxLayout) {
  setObjectName(QStringLiteral("stepLayout"));
  setMinimumSize(660, 500);
  title_->setAccessibleDescription(tr("Heading"));
  // An empty subtitle keeps its line.
  subtitle_->setMinimumHeight(subtitle_->fontMetrics().height());

  scroll_->setObjectName(QStringLiteral("stepContent"));
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("stepColumn"));
  entries_ = new QVBoxLayout(content);
  entries_->setSpacing(kEntrySpacing);
  entries_->setContentsMargins(24, 24, 24, 24);
  entries_->addWidget(setup::secondaryText(tr("Step %1 of 5").arg(step),
                                           QStringLiteral("stepCounter"), TextSize::Caption));
  entries_->addWidget(title_);
  entries_->addWidget(subtitle_);
  entries_->addStretch(1);
  scroll_->setWidget(content);

  footer_->setSpacing(12);
  footer_->setContentsMargins(20, 20, 20, 20);
  auto* footerRow = new QWidget;
  footerRow->setObjectName(QStringLiteral("stepFooter"));
  footerRow->setLayout(footer_);

  auto* frame = new QVBoxLayout(this);
  frame->setSpacing(0);
  frame->setContentsMargins(0, 0, 0, 0);
  frame->addWidget(scroll_, 1);
  frame->addWidget(divider());
  frame->addWidget(footerRow);
}

void OnboardingStepLayout::setTitle(const QString& title) { title_->setText(title); }

void OnboardingStepLayout::setSubtitle(const QString& subtitle) { subtitle_->setText(subtitle); }

void OnboardingStepLayout::addEntry(QWidget* entry) {
  // Before the closing stretch, which keeps the entries at the top.
  entries_->insertWidget(entries_->count() - 1, entry);
}

}  // namespace orvane
