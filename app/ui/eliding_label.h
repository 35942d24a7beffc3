#pragma once

// A one-line label that never asks for more width than its row gives it:
// its text keeps whole in text(), and is drawn shortened with an ellipsis
// (at the end or in the middle) when the row is too narrow.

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
  void paintEvent(QPaintEvent* event) override;

 private:
  Qt::TextElideMode mode_;
};

}  // namespace orvane
