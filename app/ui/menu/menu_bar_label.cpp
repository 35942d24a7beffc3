#include "app/ui/menu/menu_bar_label.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace orvane {
namespace {

QString tr(const char* text) { return QCoreApplication::translate("MenuBarLabel", text); }

// The share of the image's side the template takes, at the top left; the
// badge along the bottom overlaps only its lowest part.
constexpr double kGlyphShare = 0.74;

// The template's shape in one colour (only its alpha counts).
// QIcon::paint never enlarges, so the largest image is scaled here.
QImage tinted(const QIcon& icon, const QColor& colour, int size) {
  QImage shape(size, size, QImage::Format_ARGB32_Premultiplied);
  shape.fill(Qt::transparent);
  QPainter inner(&shape);
  inner.setRenderHint(QPainter::SmoothPixmapTransform);
  const int glyph = int(size * kGlyphShare);
  inner.drawPixmap(QRect(0, 0, glyph, glyph), icon.pixmap(QSize(glyph, glyph)));
  inner.setCompositionMode(QPainter::CompositionMode_SourceIn);
  inner.fillRect(shape.rect(), colour);
  inner.end();
  return shape;
}

// The tint's shape over a thin halo of the opposite lightness: a dark glyph
// keeps a light rim on a dark panel, a light one a dark rim on a light panel.
void drawHaloedGlyph(QPainter& painter, const QIcon& icon, const QColor& tint, int size) {
  const bool darkTint = tint.lightnessF() < 0.5;
  const QColor halo = darkTint ? QColor(255, 255, 255, 235) : QColor(0, 0, 0, 200);
  const qreal reach = std::max(1.0, size / 32.0);
  const QImage rim = tinted(icon, halo, size);
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) {
      if (dx || dy) painter.drawImage(QPointF(dx * reach, dy * reach), rim);
    }
  }
  painter.drawImage(QPointF(0, 0), tinted(icon, tint, size));
}

// The badge's colours are its own, so the count reads on any panel.
void drawBadge(QPainter& painter, const MenuBarBadge& badge) {
  const qreal radius = badge.rect.height() / 2;
  painter.setPen(QPen(QColor(255, 255, 255, 170), 1));
  painter.setBrush(QColor(32, 32, 32, 235));
  painter.drawRoundedRect(badge.rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  painter.setPen(Qt::white);
  painter.setFont(badge.font);
  painter.drawText(badge.rect, Qt::AlignCenter, badge.text);
}

void drawStaleMark(QPainter& painter, int size) {
  const qreal diameter = size * 0.42;
  const QRectF circle(size - diameter, 0, diameter, diameter);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(214, 64, 32));
  painter.drawEllipse(circle);
  painter.setPen(QPen(Qt::white, diameter / 7, Qt::SolidLine, Qt::RoundCap));
  const qreal x = circle.center().x();
  painter.drawLine(QPointF(x, circle.top() + diameter * 0.25),
                   QPointF(x, circle.top() + diameter * 0.55));
  painter.drawPoint(QPointF(x, circle.top() + diameter * 0.75));
}

}  // namespace

QIcon menuIcon() {
  QIcon icon;
  for (const char* name : {":/menu-template-18.png", ":/menu-template-18@2x.png"}) {
    const QPixmap pixmap(QString::fromLatin1(name));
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

MenuBarBadge menuBarBadge(qint64 totalCommits, int size) {
  MenuBarBadge badge{menuBarCount(totalCommits), QFontDatabase::systemFont(QFontDatabase::FixedFont),
                     {}};
  badge.font.setBold(true);
  // The largest pixel size at which the whole count fits the width.
  int pixels = std::max(4, int(size * 0.36));
  for (;; --pixels) {
    badge.font.setPixelSize(pixels);
    const QFontMetricsF metrics(badge.font);
    const qreal height = metrics.height();
    const qreal width = metrics.horizontalAdvance(badge.text) + height * 0.5;
    if (width <= size || pixels == 4) {
      const qreal wide = std::min<qreal>(size, std::max(width, height));
      badge.rect = QRectF(size - wide, size - height, wide, height);
      return badge;
    }
  }
}

QImage menuBarImage(const QIcon& icon, qint64 totalCommits, bool isStale, const QColor& tint,
                    int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  drawHaloedGlyph(painter, icon, tint, size);
  drawBadge(painter, menuBarBadge(totalCommits, size));
  if (isStale) drawStaleMark(painter, size);
  return image;
}

}  // namespace orvane
