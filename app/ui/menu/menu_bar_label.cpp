#include "app/ui/menu/menu_bar_label.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace orvane {
namespace {

QString tr(const char* text) { return QCoreApplication::translate("MenuBarLabel", text); }

// The badge's text until the first scan has answered.
const QString kChecking = QStringLiteral("…");

// The share of the image's side the template takes, at the top left; the
// badge along the bottom overlaps only its lowest part.
constexpr double kGlyphShare = 0.74;
// The plate under the glyph.
const QColor kPlate(40, 52, 68);

// The template's shape in one colour (only its alpha counts), in a square
// of `glyph` pixels at `offset`. QIcon::paint never enlarges, so the largest
// image is scaled here.
QImage tinted(const QIcon& icon, const QColor& colour, int size, int glyph, qreal offset) {
  QImage shape(size, size, QImage::Format_ARGB32_Premultiplied);
  shape.fill(Qt::transparent);
  QPainter inner(&shape);
  inner.setRenderHint(QPainter::SmoothPixmapTransform);
  const QSize largest = icon.availableSizes().isEmpty() ? QSize(glyph, glyph)
                                                          : icon.availableSizes().constLast();
  const QPixmap template_ = icon.pixmap(largest);
  inner.drawPixmap(QRectF(offset, offset, glyph, glyph), template_, QRectF(template_.rect()));
  inner.setCompositionMode(QPainter::CompositionMode_SourceIn);
  inner.fillRect(shape.rect(), colour);
  inner.end();
  return shape;
}

// The glyph on a plate of its own colours, light on dark with a light rim:
// the panel's colour is not known (the application's palette need not be
// the panel's), and this reads on light and dark panels alike.
void drawGlyphOnPlate(QPainter& painter, const QIcon& icon, int size) {
  const qreal side = size * kGlyphShare;
  const QRectF plate(0.5, 0.5, side - 1, side - 1);
  const qreal radius = side * 0.22;
  painter.setPen(QPen(QColor(255, 255, 255, 150), std::max(1.0, size / 32.0)));
  painter.setBrush(kPlate);
  painter.drawRoundedRect(plate, radius, radius);
  // The glyph inside the plate's rim.
  const qreal inset = side * 0.12;
  const int glyph = std::max(1, int(side - 2 * inset));
  painter.drawImage(QPointF(0, 0), tinted(icon, Qt::white, size, glyph, inset));
}

// The badge's colours are its own, so the count reads on any panel.
void drawBadge(QPainter& painter, const MenuBarBadge& badge) {
  const qreal radius = badge.rect.height() / 2;
  painter.setPen(QPen(QColor(255, 255, 255, 170), 1));
  painter.setBrush(QColor(32, 32, 32, 235));
  painter.drawRoundedRect(badge.rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  if (badge.text == kChecking) {
    // A font's ellipsis sits on the baseline and blurs at a tray's sizes:
    // three round dots in the badge's middle read at any of them.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const qreal dot = std::max(1.0, badge.rect.height() * 0.2);
    const qreal step = badge.rect.width() / 4;
    for (int index = 1; index <= 3; ++index) {
      painter.drawEllipse(QPointF(badge.rect.left() + index * step, badge.rect.center().y()),
                          dot / 2, dot / 2);
    }
    return;
  }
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

QString menuBarAccessibilityLabel(MenuBarTotal totalCommits, bool isStale) {
  if (!totalCommits) return tr("orvane, checking repositories…");
  QString label = tr("orvane, ") + menuBarCount(*totalCommits) + tr(" commits waiting");
  if (isStale) label += tr(", scan needs attention");
  return label;
}

MenuBarBadge menuBarBadge(MenuBarTotal totalCommits, int size) {
  const QString text = totalCommits ? menuBarCount(*totalCommits) : kChecking;
  MenuBarBadge badge{text, QFontDatabase::systemFont(QFontDatabase::FixedFont), {}};
  badge.font.setBold(true);
  // The largest pixel size at which the whole count fits the width.
  int pixels = std::max(4, int(size * 0.36));
  for (;; --pixels) {
    badge.font.setPixelSize(pixels);
    const QFontMetricsF metrics(badge.font);
    const qreal height = metrics.height();
    // The dots of the checking badge take the room of two digits.
    const qreal width = totalCommits ? metrics.horizontalAdvance(badge.text) + height * 0.5
                                     : height * 1.8;
    if (width <= size || pixels == 4) {
      const qreal wide = std::min<qreal>(size, std::max(width, height));
      badge.rect = QRectF(size - wide, size - height, wide, height);
      return badge;
    }
  }
}

QImage menuBarImage(const QIcon& icon, MenuBarTotal totalCommits, bool isStale, int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  drawGlyphOnPlate(painter, icon, size);
  drawBadge(painter, menuBarBadge(totalCommits, size));
  // Stale from start-up on, but nothing needs attention before a scan answered.
  if (isStale && totalCommits) drawStaleMark(painter, size);
  return image;
}

namespace {

// Draws the label afresh at every size a tray asks for, in its pixels, so it
// is sharp at every scale instead of a scaled copy of a few fixed sizes.
class MenuBarIconEngine : public QIconEngine {
 public:
  MenuBarIconEngine(QIcon glyph, MenuBarTotal totalCommits, bool isStale)
      : glyph_(std::move(glyph)), totalCommits_(totalCommits), isStale_(isStale) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
    const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const int side = std::min(rect.width(), rect.height());
    QImage image = menuBarImage(glyph_, totalCommits_, isStale_, qRound(side * scale));
    image.setDevicePixelRatio(scale);
    painter->drawImage(QPointF(rect.x() + (rect.width() - side) / 2.0,
                               rect.y() + (rect.height() - side) / 2.0),
                       image);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return scaledPixmap(size, mode, state, 1.0);
  }
  // QIcon asks with the size in the device's pixels already.
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode, QIcon::State, qreal scale) override {
    const int side = std::min(size.width(), size.height());
    QPixmap drawn = QPixmap::fromImage(menuBarImage(glyph_, totalCommits_, isStale_, side));
    drawn.setDevicePixelRatio(scale);
    return drawn;
  }
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    return {QSize(16, 16), QSize(22, 22), QSize(24, 24), QSize(32, 32), QSize(48, 48),
            QSize(64, 64)};
  }
  QIconEngine* clone() const override { return new MenuBarIconEngine(*this); }
  QString key() const override { return QStringLiteral("orvane-menu-bar"); }

 private:
  QIcon glyph_;
  MenuBarTotal totalCommits_;
  bool isStale_;
};

}  // namespace

QIcon menuBarIcon(const QIcon& icon, MenuBarTotal totalCommits, bool isStale) {
  return QIcon(new MenuBarIconEngine(icon, totalCommits, isStale));
}

}  // namespace orvane
