#include "app/ui/settings/interval_stepper.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <algorithm>

namespace orvane {

IntervalStepper::IntervalStepper(QWidget* parent) : QAbstractSpinBox(parent) {
  setKeyboardTracking(false);
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lineEdit()->setText(QString::number(value_));
  connect(this, &QAbstractSpinBox::editingFinished, this, &IntervalStepper::takeTypedValue);
}

void IntervalStepper::setValue(qint64 seconds) {
  if (seconds == value_) return;
  value_ = seconds;
  lineEdit()->setText(QString::number(value_));
  updateGeometry();  // a longer number than before needs a wider box
}

QSize IntervalStepper::sizeHint() const {
  ensurePolished();
  // Room for the widest number of the range, or for the one shown when it
  // is longer, with a space and the cursor, as a spin box measures itself.
  QString widest = QString::number(kMaximum);
  if (text().size() > widest.size()) widest = text();
  const QSize content(fontMetrics().horizontalAdvance(widest + QLatin1Char(' ')) + 2,
                      lineEdit()->sizeHint().height());
  QStyleOptionSpinBox option;
  initStyleOption(&option);
  return style()->sizeFromContents(QStyle::CT_SpinBox, &option, content, this);
}

QSize IntervalStepper::minimumSizeHint() const { return sizeHint(); }

void IntervalStepper::stepBy(int steps) {
  takeTypedValue();  // a step counts from what the box shows
  edit(std::clamp<qint64>(value_ + steps * kStep, kMinimum, kMaximum));
  selectAll();
}

QValidator::State IntervalStepper::validate(QString& input, int&) const {
  if (input.isEmpty()) return QValidator::Intermediate;
  bool number = false;
  input.toLongLong(&number);
  return number && !input.startsWith(QLatin1Char('-')) && !input.startsWith(QLatin1Char('+'))
             ? QValidator::Acceptable
             : QValidator::Invalid;
}

QAbstractSpinBox::StepEnabled IntervalStepper::stepEnabled() const {
  StepEnabled enabled = StepNone;
  if (value_ < kMaximum) enabled |= StepUpEnabled;
  if (value_ > kMinimum) enabled |= StepDownEnabled;
  return enabled;
}

void IntervalStepper::edit(qint64 seconds) {
  lineEdit()->setText(QString::number(seconds));
  if (seconds == value_) return;
  value_ = seconds;
  emit valueEdited(seconds);
}

void IntervalStepper::takeTypedValue() {
  // Untouched, the box keeps showing the stored value, in the range or not.
  if (text() == QString::number(value_)) return;
  bool number = false;
  const qint64 typed = text().toLongLong(&number);
  // An emptied box shows the value again.
  edit(number ? std::clamp(typed, kMinimum, kMaximum) : value_);
}

}  // namespace orvane
