/*
 * Draws the setup symbols as strokes scaled to the rectangle they are given, and wraps them in
 * widgets. drawSymbol() does the symbol drawing; the image and the button choose a rectangle and a
 * colour and call it from their paint events. Colours are read from the palette at each paint, so
 * none are stored. A symbol label pairs an image with a text and has the image take its colour
 * from that text.
 */
#include "app/ui/setup/setup_symbols.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include "app/ui/view_style.h"

namespace orvane::setup {

namespace {

// Every point is a fraction of `area`, so the shield scales with it. In a 100 x 100 area at the
// origin the line runs from (50, 0) to (8, 18), down to (8, 50), curves to the tip at (50, 100)
// and comes back mirrored.
QPainterPath shieldPath(const QRectF& area) {
  QPainterPath path;
  const qreal w = area.width(), h = area.height();
  const QPointF top(area.center().x(), area.top());
  path.moveTo(top);
  path.lineTo(area.left() + w * 0.08, area.top() + h * 0.18);
  path.lineTo(area.left() + w * 0.08, area.top() + h * 0.5);
  path.quadTo(area.left() + w * 0.1, area.top() + h * 0.85, area.center().x(), area.bottom());
  path.quadTo(area.right() - w * 0.1, area.top() + h * 0.85, area.right() - w * 0.08,
              area.top() + h * 0.5);
  path.lineTo(area.right() - w * 0.08, area.top() + h * 0.18);
  path.closeSubpath();
  return path;
}

}  // namespace

void drawSymbol(QPainter& painter, Symbol symbol, const QRectF& bounds, const QColor& colour) {
  // Paired with the restore() at the end: callers go on painting with their own pen and brush.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // The largest centred square: bounds of 20 x 12 at the origin give a side of 12 starting at x =
  // 4.
  const qreal side = std::min(bounds.width(), bounds.height());
  const QRectF area(bounds.center().x() - side / 2, bounds.center().y() - side / 2, side, side);
  // A tenth of the side, but at least 1.2 so small symbols stay visible: 20 gives 2, and 10 gives
  // 1.2 instead of 1.
  const qreal stroke = std::max(1.2, side / 10);
  QPen pen(colour, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  // A stroke reaches half its width beyond its path; the inset of a whole stroke keeps it within
  // the area.
  const QRectF inner = area.adjusted(stroke, stroke, -stroke, -stroke);
  switch (symbol) {
    case Symbol::Magnifier: {
      const QRectF lens(inner.left(), inner.top(), inner.width() * 0.68, inner.height() * 0.68);
      painter.drawEllipse(lens);
      // The handle starts 0.36 of the lens size right and down of the centre, about 0.51 along the
      // diagonal, so just at the rim.
      painter.drawLine(lens.center() + QPointF(lens.width() * 0.36, lens.height() * 0.36),
                       inner.bottomRight());
      break;
    }
    case Symbol::ArrowUp:
    case Symbol::ArrowDown: {
      const bool up = symbol == Symbol::ArrowUp;
      const qreal x = inner.center().x();
      const qreal tip = up ? inner.top() : inner.bottom();
      const qreal tail = up ? inner.bottom() : inner.top();
      // y grows downwards, so the wings lie below an upward tip and above a downward one. With a
      // height of 10 they end at y = 4 for up and y = 6 for down.
      const qreal wing = up ? inner.height() * 0.4 : -inner.height() * 0.4;
      painter.drawLine(QPointF(x, tip), QPointF(x, tail));
      painter.drawLine(QPointF(x, tip), QPointF(x - inner.width() * 0.38, tip + wing));
      painter.drawLine(QPointF(x, tip), QPointF(x + inner.width() * 0.38, tip + wing));
      break;
    }
    case Symbol::Shield:
      painter.drawPath(shieldPath(inner));
      break;
    case Symbol::LockShield: {
      painter.drawPath(shieldPath(inner));
      const QRectF body(inner.center().x() - inner.width() * 0.18, inner.center().y() - 0,
                        inner.width() * 0.36, inner.height() * 0.26);
      painter.setBrush(colour);
      painter.drawRect(body);
      painter.setBrush(Qt::NoBrush);
      // drawArc() counts in sixteenths of a degree, anticlockwise from the right, so this is the
      // upper half of the ellipse. Its centre lies just above the body's top edge, where the two
      // ends meet the body.
      painter.drawArc(QRectF(body.left() + body.width() * 0.15, body.top() - body.height() * 0.7,
                             body.width() * 0.7, body.height() * 1.3),
                      0, 180 * 16);
      break;
    }
    case Symbol::Clock:
      painter.drawEllipse(inner);
      painter.drawLine(inner.center(), QPointF(inner.center().x(), inner.top() + inner.height() * 0.22));
      painter.drawLine(inner.center(),
                       QPointF(inner.center().x() + inner.width() * 0.24, inner.center().y()));
      break;
    case Symbol::Warning: {
      QPainterPath triangle;
      triangle.moveTo(inner.center().x(), inner.top());
      triangle.lineTo(inner.right(), inner.bottom());
      triangle.lineTo(inner.left(), inner.bottom());
      triangle.closeSubpath();
      painter.drawPath(triangle);
      painter.drawLine(QPointF(inner.center().x(), inner.top() + inner.height() * 0.35),
                       QPointF(inner.center().x(), inner.top() + inner.height() * 0.65));
      // The round cap turns the point into a dot as wide as the stroke.
      painter.drawPoint(QPointF(inner.center().x(), inner.top() + inner.height() * 0.82));
      break;
    }
  }
  painter.restore();
}

SymbolImage::SymbolImage(Symbol symbol, QWidget* parent) : QWidget(parent), symbol_(symbol) {
  setObjectName(QStringLiteral("symbol"));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// One line of this widget's own font, so the symbol matches text set in the same font.
QSize SymbolImage::sizeHint() const {
  const int side = fontMetrics().height();
  return {side, side};
}

// The colour comes from the label given to drawLike(), including its foreground role, or else from
// this widget. The label is held by a plain pointer and must live as long as this image paints.
void SymbolImage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
  const QWidget* ink = inkFrom_ ? static_cast<const QWidget*>(inkFrom_) : this;
  drawSymbol(painter, symbol_, QRectF(rect()).adjusted(1, 1, -1, -1),
             ink->palette().color(group, ink->foregroundRole()));
}

SymbolLabel::SymbolLabel(Symbol symbol, const QString& text, const QString& objectName,
                         QWidget* parent)
    : QWidget(parent), label_(wrapping(styledLabel(text, TextSize::Body, objectName))) {
  setObjectName(objectName + QStringLiteral("Row"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  auto* image = new SymbolImage(symbol, this);
  image->drawLike(label_);
  // Kept at the top so the symbol stays beside the first line when the text wraps.
  row->addWidget(image, 0, Qt::AlignTop);
  row->addWidget(label_, 1);
}

SymbolButton::SymbolButton(Symbol symbol, const QString& objectName, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol) {
  setObjectName(objectName);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // Reached with Tab but not by clicking, so a click leaves the focus where it was.
  setFocusPolicy(Qt::TabFocus);
  setCursor(Qt::ArrowCursor);
}

void SymbolButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
  // The shade is the text colour at 20 % while pressed and 10 % while hovered; a disabled button
  // gets none.
  if (isEnabled() && (hovered_ || isDown())) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor shade = palette().color(group, QPalette::WindowText);
    shade.setAlphaF(isDown() ? 0.2f : 0.1f);
    painter.setBrush(shade);
    painter.drawRoundedRect(QRectF(rect()), 5, 5);
  }
  // At the hinted 22 x 22 this leaves 12 x 12 for the symbol.
  drawSymbol(painter, symbol_, QRectF(rect()).adjusted(5, 5, -5, -5),
             palette().color(group, QPalette::WindowText));
  if (hasFocus()) {
    QPen focus(palette().color(QPalette::Highlight), 1.5);
    painter.setPen(focus);
    painter.setBrush(Qt::NoBrush);
    // Inset by 1, which holds the outer half of the 1.5 wide pen inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
  }
}

// paintEvent() reads hovered_, so entering and leaving each ask for a repaint.
void SymbolButton::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void SymbolButton::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

}  // namespace orvane::setup
