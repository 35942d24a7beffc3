/*
 * Keeps a number of seconds beside the text of the box: typing and stepping both end in edit(),
 * which alone emits valueEdited, while setValue() changes the value silently and without clamping.
 */
#include "app/ui/interval_stepper.h"

#include <QLineEdit>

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
}

void IntervalStepper::stepBy(int steps) {
  takeTypedValue();  // a step counts from what the box shows
  // A stored value may lie outside the range; one more than a step above kMaximum lands on
  // kMaximum at the first step down.
  edit(std::clamp<qint64>(value_ + steps * kStep, kMinimum, kMaximum));
  selectAll();
}

// Digits outside the range pass here, as takeTypedValue() clamps them later; "-5", "+5" and a
// number too big for qint64 are refused.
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
  // Written even when the value stays the same, since the box may be empty or show a number that
  // was clamped.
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
