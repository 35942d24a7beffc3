/*
 * Paints the tray picture in layers on one square image: the tinted glyph, the count badge over
 * the bottom-right corner, then a warning mark at the top right when the data are stale.
 * Measurements derive from `size`, so the parts keep their proportions. The badge and the spoken
 * label take their number from the same function, so they agree.
 */
#include "app/ui/menu_bar_label.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace orvane {
namespace {

QString tr(const char* text) { return QCoreApplication::translate("MenuBarLabel", text); }

// The template's shape in the tray's colour (only its alpha counts), in the
// top-left four fifths, leaving the corner to the badge. QIcon::paint never
// enlarges, so the largest image is scaled here.
QImage tinted(const QIcon& icon, const QColor& tint, int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Whole-number division rounds down: a size of 22 gives 88 / 5 = 17.
  const int glyph = size * 4 / 5;
  painter.drawPixmap(QRect(0, 0, glyph, glyph), icon.pixmap(QSize(glyph, glyph)));
  // SourceIn keeps the fill in proportion to the alpha already painted, so the glyph turns into
  // the tint and the rest stays clear. It has to come before the badge, which would be recoloured
  // too.
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(image.rect(), tint);
  return image;
}

// The badge's colours are its own, so the count reads on any panel.
void drawBadge(QPainter& painter, const QString& text, int size) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setBold(true);
  // A size of 22 gives 198 / 20 = 9 pixels; tiny images stop at 6.
  font.setPixelSize(qMax(6, size * 9 / 20));
  const QFontMetricsF metrics(font);
  const qreal height = metrics.height();
  // Half the height is added as room for the rounded ends, and the badge is never wider than the
  // image.
  const qreal width = qMin<qreal>(size, metrics.horizontalAdvance(text) + height / 2);
  const QRectF badge(size - width, size - height, width, height);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(32, 32, 32, 230));
  painter.drawRoundedRect(badge, height / 2, height / 2);
  painter.setPen(Qt::white);
  painter.setFont(font);
  painter.drawText(badge, Qt::AlignCenter, text);
}

void drawStaleMark(QPainter& painter, int size) {
  const qreal diameter = size * 0.42;
  const QRectF circle(size - diameter, 0, diameter, diameter);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(214, 64, 32));
  painter.drawEllipse(circle);
  painter.setPen(QPen(Qt::white, diameter / 7, Qt::SolidLine, Qt::RoundCap));
  const qreal x = circle.center().x();
  // The stem of an exclamation mark; the point below it becomes a round dot through the pen's
  // round cap.
  painter.drawLine(QPointF(x, circle.top() + diameter * 0.25),
                   QPointF(x, circle.top() + diameter * 0.55));
  painter.drawPoint(QPointF(x, circle.top() + diameter * 0.75));
}

}  // namespace

QIcon menuIcon() {
  QIcon icon;
  for (const char* name : {":/menu-template-18.png", ":/menu-template-18@2x.png"}) {
    const QPixmap pixmap(QString::fromLatin1(name));
    // An image that fails to load is left out, so the icon can be empty.
    if (!pixmap.isNull()) icon.addPixmap(pixmap);
  }
  return icon;
}

QString menuBarCount(qint64 totalCommits) { return QString::number(totalCommits); }

QString menuBarAccessibilityLabel(qint64 totalCommits, bool isStale) {
  QString label = tr("orvane, ") + menuBarCount(totalCommits) + tr(" commits waiting");
  if (isStale) label += tr(", scan needs attention");
  return label;
}

QImage menuBarImage(const QIcon& icon, qint64 totalCommits, bool isStale, const QColor& tint,
                    int size) {
  QImage image = tinted(icon, tint, size);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  drawBadge(painter, menuBarCount(totalCommits), size);
  if (isStale) drawStaleMark(painter, size);
  return image;
}

}  // namespace orvane
