#include "app/ui/menu/rescan_button.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionToolButton>
#include <QStylePainter>

#include <cmath>

namespace orvane {

RescanButton::RescanButton(QWidget* parent) : QToolButton(parent) {
  setAutoRaise(true);
  setFixedSize(sizeHint());
}

void RescanButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionToolButton option;
  initStyleOption(&option);
  // The flat panel only (raised on hover and press), without icon or text.
  option.icon = QIcon();
  option.text.clear();
  // The focus shows as the menu's ring, drawn over the button, not as the
  // style's faint mark under it.
  option.state &= ~QStyle::State_HasFocus;
  painter.drawComplexControl(QStyle::CC_ToolButton, option);

  painter.setRenderHint(QPainter::Antialiasing);
  const QColor ink = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                     QPalette::ButtonText);
  const QPointF centre = QRectF(rect()).center();
  const qreal radius = 6;
  const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
  // From the top, clockwise almost all the way round.
  constexpr qreal kStart = 80, kSweep = -300;
  painter.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
  painter.setBrush(Qt::NoBrush);
  painter.drawArc(circle, int(kStart * 16), int(kSweep * 16));

  // The arrowhead at the arc's start, pointing along the clockwise turn.
  const qreal angle = kStart * M_PI / 180;
  const QPointF tip(centre.x() + radius * std::cos(angle), centre.y() - radius * std::sin(angle));
  QPainterPath head;
  head.moveTo(tip + QPointF(3.2, 0));
  head.lineTo(tip + QPointF(-1.6, -3.0));
  head.lineTo(tip + QPointF(-1.6, 3.0));
  head.closeSubpath();
  painter.setPen(Qt::NoPen);
  painter.setBrush(ink);
  painter.drawPath(head);
}

}  // namespace orvane
