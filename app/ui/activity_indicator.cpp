/*
 * Draws a ring of fading spokes and turns it with a timer that runs only between a show and a hide
 * event. Each tick moves step_ on by one and asks for a repaint, and paintEvent derives every
 * spoke's opacity from step_ alone. Hiding keeps step_, so the ring resumes where it stopped.
 */
#include "app/ui/activity_indicator.h"

#include <QPainter>
#include <QTimerEvent>

#include <algorithm>

namespace orvane {

namespace {

constexpr int kSpokes = 8;
constexpr int kTickMilliseconds = 100;

}  // namespace

ActivityIndicator::ActivityIndicator(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setFixedSize(sizeHint());
}

void ActivityIndicator::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // At 16 by 16 the radius is 8, the pen 2 wide, and each spoke runs from 3.6 to 6.8, so its round
  // cap still fits.
  const qreal radius = std::min(width(), height()) / 2.0;
  painter.translate(width() / 2.0, height() / 2.0);
  QColor colour = palette().color(QPalette::WindowText);
  QPen pen(colour, std::max(1.5, radius / 4), Qt::SolidLine, Qt::RoundCap);
  for (int spoke = 0; spoke < kSpokes; ++spoke) {
    // The spoke at the current step is opaque; those behind it fade out.
    const int age = (step_ - spoke + kSpokes) % kSpokes;
    // Age 0 gives 1.0 and age 7 gives 0.2; at step 2, spoke 5 has age (2 - 5 + 8) % 8 = 5.
    colour.setAlphaF(1.0 - 0.8 * age / (kSpokes - 1));
    pen.setColor(colour);
    painter.setPen(pen);
    painter.save();
    painter.rotate(360.0 * spoke / kSpokes);
    painter.drawLine(QPointF(0, -radius * 0.45), QPointF(0, -radius * 0.85));
    painter.restore();
  }
}

void ActivityIndicator::timerEvent(QTimerEvent* event) {
  if (event->timerId() != timer_.timerId()) return QWidget::timerEvent(event);
  step_ = (step_ + 1) % kSpokes;
  update();
}

void ActivityIndicator::showEvent(QShowEvent* event) {
  timer_.start(kTickMilliseconds, this);
  QWidget::showEvent(event);
}

void ActivityIndicator::hideEvent(QHideEvent* event) {
  timer_.stop();
  QWidget::hideEvent(event);
}

}  // namespace orvane
