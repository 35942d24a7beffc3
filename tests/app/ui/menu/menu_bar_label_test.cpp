/*
 * Checks what the tray shows for the number of waiting commits: the spoken label, the count, the
 * badge and the drawn image. A total without a value means that no scan has answered yet, and it
 * overrides the stale mark in label and image alike. The drawing is tested by its pixels, through
 * opacity, lightness and contrast, so the checks depend on the proportions of the glyph and the
 * badge.
 */
#include "app/ui/menu/menu_bar_label.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>

#include "app/ui/view_style.h"
#include "tests/app/core/qt_printers.h"

namespace orvane {
namespace {

TEST(MenuBarLabelTest, SpokenLabel) {
  struct Case {
    MenuBarTotal total;
    bool stale;
    QString label;
  };
  // Staleness is spoken only next to a count.
  const Case cases[] = {
      {0, true, "orvane, 0 commits waiting, scan needs attention"},
      {1, false, "orvane, 1 commits waiting"},
      {12345, false, "orvane, 12345 commits waiting"},
      // Stale from start-up, but the first scan has not answered yet.
      {std::nullopt, true, "orvane, checking repositories…"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(menuBarAccessibilityLabel(c.total, c.stale), c.label) << c.label.toStdString();
  }
}

TEST(MenuBarLabelTest, CountIsNeverGrouped) {
  const QLocale before;
  // German would group the number as 12.345. The default locale is shared by the whole process, so
  // it is put back below, and the check is an EXPECT, which doesn't leave the test before that
  // happens.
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
  // Only the rightmost quarter is looked at, in one half of the height: for 64 pixels, columns 48
  // to 63 and rows 0 to 31 or 32 to 63.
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
  const QImage fresh = menuBarImage(icon, 3, false, 64);
  const QImage stale = menuBarImage(icon, 3, true, 64);
  EXPECT_EQ(fresh.size(), QSize(64, 64));
  // The stale mark adds ink at the top right and must leave the count at the bottom right as it
  // was.
  EXPECT_GT(inkIn(stale, true), inkIn(fresh, true));
  EXPECT_EQ(inkIn(stale, false), inkIn(fresh, false));
  EXPECT_NE(menuBarImage(icon, 42, false, 64), fresh);
  // Before the first scan: no count and no alarm, stale or not.
  const QImage checking = menuBarImage(icon, std::nullopt, true, 64);
  EXPECT_EQ(inkIn(checking, true), inkIn(fresh, true));
  EXPECT_EQ(checking, menuBarImage(icon, std::nullopt, false, 64));
  EXPECT_NE(checking, fresh);
  EXPECT_EQ(menuBarBadge(std::nullopt, 64).text, "…");
  // The template's centre dot is drawn white on the plate.
  EXPECT_GT(QColor(menuBarImage(icon, 0, false, 64).pixel(23, 23)).lightness(), 230);
}

// Five digits in 22 pixels is the tightest case: the text must still fit its badge, the badge the
// image, and the font may not fall below 5 pixels.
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

/// `image` laid over a panel of `panel`.
QImage onPanel(const QImage& image, const QColor& panel) {
  QImage shown(image.size(), QImage::Format_ARGB32_Premultiplied);
  shown.fill(panel);
  // The painter is a temporary that ends with this statement, so drawing is finished before the
  // image is returned.
  QPainter(&shown).drawImage(0, 0, image);
  return shown;
}

TEST(MenuBarLabelTest, GlyphReadsOnLightAndDarkPanelsBesideAWideBadge) {
  const QIcon icon = menuIcon();
  const int size = 64;
  // Repeats the glyph's share of the image, giving 47 pixels; it has to change along with the
  // drawing code.
  const int glyphSide = int(size * 0.74);
  for (qint64 count : {qint64(0), qint64(12345)}) {
    const QImage image = menuBarImage(icon, count, false, size);
    for (const QColor panel : {QColor(Qt::white), QColor(0xef, 0xef, 0xef), QColor(0x20, 0x20, 0x20),
                               QColor(Qt::black)}) {
      SCOPED_TRACE(std::to_string(count) + " on " + panel.name().toStdString());
      const QImage shown = onPanel(image, panel);
      // The glyph's strokes against the plate right around them.
      int strokes = 0;
      // Two pixels are left out on each side, since a white panel showing at the edge would count
      // as strokes.
      for (int y = 2; y < glyphSide - 2; ++y) {
        for (int x = 2; x < glyphSide - 2; ++x) {
          if (shown.pixelColor(x, y).lightness() > 230) ++strokes;
        }
      }
      EXPECT_GT(strokes, 40) << "the glyph's strokes are not drawn";
      // Sampled at column 23, row 4: inside the plate, but near its top edge and away from the
      // glyph's centre.
      const QColor plate = shown.pixelColor(glyphSide / 2, 4);
      EXPECT_GE(contrastRatio(QColor(Qt::white), plate), 7.0);
      // The plate's edge stands out from the panel.
      const QColor rim = shown.pixelColor(glyphSide / 2, 0);
      // The two ratios are added, so a rim that blends into the panel can be made up for by the
      // plate, and the other way round.
      EXPECT_GE(contrastRatio(rim, panel) + contrastRatio(plate, panel), 3.0);
    }
  }
}

TEST(MenuBarLabelTest, TheTrayIconIsDrawnInThePixelsOfEveryScale) {
  const QIcon glyph = menuIcon();
  const QIcon icon = menuBarIcon(glyph, 402, true);
  for (int side : {16, 22, 24, 32, 48}) {
    for (qreal scale : {1.0, 1.5, 2.0, 3.0}) {
      SCOPED_TRACE(std::to_string(side) + " at " + std::to_string(scale));
      const QPixmap drawn = icon.pixmap(QSize(side, side), scale);
      // The side is in logical pixels: 22 at a scale of 1.5 must give an image of 33 real pixels.
      const int pixels = qRound(side * scale);
      EXPECT_EQ(drawn.size(), QSize(pixels, pixels));
      EXPECT_EQ(drawn.devicePixelRatio(), scale);
      // Drawn at that size, not a larger or smaller image scaled to it.
      EXPECT_EQ(drawn.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                menuBarImage(glyph, 402, true, pixels));
    }
  }
}

}  // namespace
}  // namespace orvane
