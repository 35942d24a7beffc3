#pragma once

// A small indeterminate spinner: a ring of spokes whose brightest spoke
// turns while the indicator is shown.

#include <QBasicTimer>
#include <QWidget>

namespace orvane {

class ActivityIndicator : public QWidget {
  Q_OBJECT

 public:
  explicit ActivityIndicator(QWidget* parent = nullptr);

  QSize sizeHint() const override { return {16, 16}; }
  /// True while shown; a hidden indicator costs no timer ticks.
  bool isAnimating() const { return timer_.isActive(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QBasicTimer timer_;
  int step_ = 0;
};

}  // namespace orvane
