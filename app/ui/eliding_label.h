#pragma once

// A one-line label that never asks for more width than its row gives it:
// its text keeps whole in text(), and is drawn shortened with an ellipsis
// (at the end or in the middle) when the row is too narrow. A shortened text
// shows whole in its tool tip, unless the label was given a tip of its own.

#include <QLabel>

namespace orvane {

class ElidingLabel : public QLabel {
  Q_OBJECT

 public:
  explicit ElidingLabel(Qt::TextElideMode mode, QWidget* parent = nullptr);

  /// The text as drawn at the label's present width.
  QString displayedText() const;

  QSize minimumSizeHint() const override;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  Qt::TextElideMode mode_;
  /// The tip was set from outside, and stays as it is.
  bool ownTip_ = false;
  /// The label is setting the tip that shows its text whole.
  bool settingTip_ = false;
};

}  // namespace orvane
