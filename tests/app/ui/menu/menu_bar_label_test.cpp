#include "app/ui/menu/menu_bar_label.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>

#include "tests/app/core/qt_printers.h"

namespace orvane {
namespace {

TEST(MenuBarLabelTest, SpokenLabel) {
  struct Case {
    qint64 total;
    bool stale;
    QString label;
  };
  const Case cases[] = {
      {0, true, "orvane, 0 commits waiting, scan needs attention"},
      {1, false, "orvane, 1 commits waiting"},
      {12345, false, "orvane, 12345 commits waiting"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(menuBarAccessibilityLabel(c.total, c.stale), c.label) << c.total;
  }
}

TEST(MenuBarLabelTest, CountIsNeverGrouped) {
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German));
  EXPECT_EQ(menuBarCount(12345), "12345");
  QLocale::setDefault(before);
}

TEST(MenuBarLabelTest, IconHasBothScalesOfTheTemplate) {
  const QList<QSize> sizes = menuIcon().availableSizes();
  EXPECT_TRUE(sizes.contains(QSize(18, 18)));
  EXPECT_TRUE(sizes.contains(QSize(36, 36)));
}

// Opaque pixels in a corner of the image, top right or bottom right.
int inkIn(const QImage& image, bool top) {
  int ink = 0;
  const int half = image.height() / 2;
  for (int y = top ? 0 : half; y < (top ? half : image.height()); ++y) {
    for (int x = image.width() * 3 / 4; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) > 128) ++ink;
    }
  }
  return ink;
}

TEST(MenuBarLabelTest, ImageCarriesTheTemplateTheCountAndTheStaleMark) {
  const QIcon icon = menuIcon();
  const QImage fresh = menuBarImage(icon, 3, false, Qt::black, 64);
  const QImage stale = menuBarImage(icon, 3, true, Qt::black, 64);
  EXPECT_EQ(fresh.size(), QSize(64, 64));
  EXPECT_GT(inkIn(stale, true), inkIn(fresh, true));
  EXPECT_EQ(inkIn(stale, false), inkIn(fresh, false));
  EXPECT_NE(menuBarImage(icon, 42, false, Qt::black, 64), fresh);
  // The template takes the tint: its centre dot is drawn in it.
  EXPECT_EQ(QColor(menuBarImage(icon, 0, false, Qt::blue, 64).pixel(23, 23)), QColor(Qt::blue));
}

TEST(MenuBarLabelTest, BadgeHoldsTheWholeCountWithinTheImage) {
  for (int size : {22, 32, 64}) {
    for (qint64 count : {0, 7, 42, 999, 12345}) {
      SCOPED_TRACE(std::to_string(size) + " px, " + std::to_string(count));
      const MenuBarBadge badge = menuBarBadge(count, size);
      EXPECT_EQ(badge.text, QString::number(count));
      const QFontMetricsF metrics(badge.font);
      EXPECT_LE(metrics.horizontalAdvance(badge.text), badge.rect.width());
      EXPECT_TRUE(QRectF(0, 0, size, size).contains(badge.rect));
      EXPECT_GE(badge.font.pixelSize(), 5);
    }
    // Sized to the text: a longer count makes a wider badge.
    EXPECT_LT(menuBarBadge(7, size).rect.width(), menuBarBadge(999, size).rect.width());
  }
}

// Pixels of `image` laid over a panel of `panel` that differ clearly from it.
int visibleOn(const QImage& image, const QColor& panel, const QRect& area) {
  QImage shown(image.size(), QImage::Format_ARGB32_Premultiplied);
  shown.fill(panel);
  QPainter(&shown).drawImage(0, 0, image);
  int visible = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor pixel = shown.pixelColor(x, y);
      if (std::abs(pixel.lightness() - panel.lightness()) > 100) ++visible;
    }
  }
  return visible;
}

TEST(MenuBarLabelTest, GlyphShowsOnLightAndDarkPanelsBesideAWideBadge) {
  const QIcon icon = menuIcon();
  // The glyph's part of the image, above the badge.
  const QRect glyph(0, 0, 64, int(menuBarBadge(12345, 64).rect.top()));
  for (const QColor tint : {QColor(Qt::black), QColor(Qt::white)}) {
    const QImage alone = menuBarImage(icon, 0, false, tint, 64);
    const QImage wide = menuBarImage(icon, 12345, false, tint, 64);
    for (const QColor panel : {QColor(Qt::white), QColor(0x20, 0x20, 0x20)}) {
      SCOPED_TRACE(tint.name().toStdString() + " on " + panel.name().toStdString());
      EXPECT_GT(visibleOn(wide, panel, glyph), 200);
      EXPECT_GT(visibleOn(wide, panel, glyph), visibleOn(alone, panel, glyph) * 2 / 3);
    }
  }
}

}  // namespace
}  // namespace orvane
