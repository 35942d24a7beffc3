#pragma once

// The scan-interval stepper of the settings window: it shows the configured
// number of seconds as it is stored, also one outside the range it steps in,
// and one step moves it by 5, clamped into 5 to 3600: a stored 2 steps up
// to 7, and a stored 100000 down to 3600.

#include <QAbstractSpinBox>

namespace orvane {

class IntervalStepper : public QAbstractSpinBox {
  Q_OBJECT

 public:
  static constexpr qint64 kMinimum = 5;
  static constexpr qint64 kMaximum = 3600;
  static constexpr qint64 kStep = 5;

  explicit IntervalStepper(QWidget* parent = nullptr);

  qint64 value() const { return value_; }
  /// Shows `seconds` unchanged; announces nothing. A value equal to the one
  /// shown leaves the box alone, so a redraw never disturbs typing.
  void setValue(qint64 seconds);

  /// As wide as the widest number it shows.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  void stepBy(int steps) override;
  /// Up below 3600, down above 5.
  StepEnabled stepEnabled() const override;
  QValidator::State validate(QString& input, int& position) const override;

 signals:
  /// The user stepped or typed a new value, already clamped into the range.
  void valueEdited(qint64 seconds);

 private:
  void edit(qint64 seconds);
  void takeTypedValue();

  qint64 value_ = 60;
};

}  // namespace orvane
