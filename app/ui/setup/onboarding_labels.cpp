/*
 * Provides the small labels that setup screens use for a repository, its safety settings and the
 * state of its check, along with the words for single settings. Each widget builds its child
 * labels once and fills them through a setter that its constructor also calls, so first display
 * and later updates take the same path. The word functions turn a missing setting into a definite
 * word, and the safety summary joins those words into two lines.
 */
#include "app/ui/setup/onboarding_labels.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/core/foundation/shown_text.h"
#include "app/ui/activity_indicator.h"
#include "app/ui/setup/setup_widgets.h"
#include "app/ui/view_style.h"

namespace orvane {

namespace {

// Has no margins, so the labels line up with whatever surrounds the owner, and aligns to the top
// so that spare height collects below the text.
QVBoxLayout* leadingColumn(QWidget* owner, int spacing) {
  auto* column = new QVBoxLayout(owner);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(spacing);
  column->setAlignment(Qt::AlignTop);
  return column;
}

}  // namespace

OnboardingRepositoryLabel::OnboardingRepositoryLabel(const OnboardingRepository& repository,
                                                     QWidget* parent)
    : QWidget(parent),
      // A name of one long word wraps anywhere rather than run past the edge.
      name_(new setup::WrappedText({}, QStringLiteral("repositoryName"), TextSize::Headline)),
      path_(setup::secondarySelectable({}, QStringLiteral("repositoryPath"), TextSize::Caption)) {
  setObjectName(QStringLiteral("repositoryLabel"));
  QVBoxLayout* column = leadingColumn(this, 4);
  column->addWidget(name_);
  column->addWidget(path_);
  setRepository(repository);
}

// Name and path go through shownLine before display, here and not in the callers, so every update
// gets the same treatment.
void OnboardingRepositoryLabel::setRepository(const OnboardingRepository& repository) {
  name_->setText(shownLine(repository.name));
  path_->setText(shownLine(repository.path));
}

// A setting without a value reads as "Off", the same as one that is explicitly false.
QString switchWord(const std::optional<bool>& on) {
  return on.value_or(false) ? QObject::tr("On") : QObject::tr("Off");
}

// No value counts as Ask, so a missing policy reads "Ask each time" and is not mistaken for "Off".
QString publishWord(const std::optional<PublishPolicy>& policy) {
  switch (policy.value_or(PublishPolicy::Ask)) {
    case PublishPolicy::Off: return QObject::tr("Off");
    case PublishPolicy::Always: return QObject::tr("Always");
    case PublishPolicy::Ask: break;
  }
  return QObject::tr("Ask each time");
}

// No value counts as Suggest. As in publishWord, that case leaves the switch for the final return,
// which also covers any unexpected value.
QString cleanupWord(const std::optional<CleanupPolicy>& policy) {
  switch (policy.value_or(CleanupPolicy::Suggest)) {
    case CleanupPolicy::Off: return QObject::tr("Off");
    case CleanupPolicy::Auto: return QObject::tr("Automatic");
    case CleanupPolicy::Suggest: break;
  }
  return QObject::tr("Suggest");
}

OnboardingSafetySummary::OnboardingSafetySummary(const SafetySettings& safety, QWidget* parent)
    : QWidget(parent),
      first_(setup::secondaryText({}, QStringLiteral("safetySummaryFirst"), TextSize::Caption)),
      second_(setup::secondaryText({}, QStringLiteral("safetySummarySecond"), TextSize::Caption)) {
  setObjectName(QStringLiteral("safetySummary"));
  QVBoxLayout* column = leadingColumn(this, 4);
  column->addWidget(first_);
  column->addWidget(second_);
  setSafety(safety);
}

// Returns exactly two lines, which setSafety relies on. If none of the settings carries a value,
// the second reads "New branches: Ask each time · Tags: Off · Rebase: Off · Cleanup: Suggest".
QStringList OnboardingSafetySummary::lines(const SafetySettings& safety) {
  return {tr("Push to existing destination: %1 · Pull fast-forward: %2")
              .arg(switchWord(safety.pushExisting), switchWord(safety.pullFF)),
          tr("New branches: %1 · Tags: %2 · Rebase: %3 · Cleanup: %4")
              .arg(publishWord(safety.publish), switchWord(safety.pushTags),
                   switchWord(safety.pullRebase), cleanupWord(safety.cleanup))};
}

void OnboardingSafetySummary::setSafety(const SafetySettings& safety) {
  // Indexes 0 and 1 are valid because lines builds its list with two entries whatever the settings
  // are.
  const QStringList shown = lines(safety);
  first_->setText(shown[0]);
  second_->setText(shown[1]);
}

OnboardingCheckLabel::OnboardingCheckLabel(OnboardingCheckStatus status, QWidget* parent)
    : QWidget(parent),
      spinner_(new ActivityIndicator(this)),
      text_(setup::secondaryText({}, QStringLiteral("checkText"), TextSize::Caption)) {
  setObjectName(QStringLiteral("checkLabel"));
  spinner_->setObjectName(QStringLiteral("checkSpinner"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(spinner_, 0, Qt::AlignVCenter);
  row->addWidget(text_, 1, Qt::AlignVCenter);
  setStatus(status);
}

// Every status but Complete adds that the user can continue, as an unfinished or failed check does
// not block setup. Failed uses the final return.
QString OnboardingCheckLabel::text(OnboardingCheckStatus status) {
  switch (status) {
    case OnboardingCheckStatus::Pending: return tr("Waiting to check · You can continue");
    case OnboardingCheckStatus::Checking: return tr("Checking… · You can continue");
    case OnboardingCheckStatus::Incomplete: return tr("Check incomplete · You can continue");
    case OnboardingCheckStatus::Complete: return tr("Check complete");
    case OnboardingCheckStatus::Failed: break;
  }
  return tr("Check failed · You can continue");
}

// The spinner shows only while a check is running; a pending check has not started and gets text
// alone. Both parts are set together so that they cannot disagree.
void OnboardingCheckLabel::setStatus(OnboardingCheckStatus status) {
  spinner_->setVisible(status == OnboardingCheckStatus::Checking);
  text_->setText(text(status));
}

}  // namespace orvane
