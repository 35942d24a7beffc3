/*
 * Checks what the menu bar shows and says: the spoken label, the digits of the count, the icon's
 * sizes and the composed image. The image tests draw 64-pixel squares from one icon and compare
 * them, so a difference comes from the argument that was changed. inkIn turns a corner into a
 * pixel count, which lets the stale mark be found without a reference picture.
 */
#include "app/ui/menu_bar_label.h"

#include <gtest/gtest.h>

#include <QLocale>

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
  // The default locale is shared by the whole process, so it is put back afterwards. Grouped the
  // German way, the count would read 12.345.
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
    // For a 64-pixel square this covers columns 48 to 63.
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
  // Equal ink below shows that the mark stays in the top half.
  EXPECT_EQ(inkIn(stale, false), inkIn(fresh, false));
  EXPECT_NE(menuBarImage(icon, 42, false, Qt::black, 64), fresh);
  // The template fills four fifths and takes the tint: its centre dot is
  // drawn in it.
  EXPECT_EQ(QColor(menuBarImage(icon, 0, false, Qt::blue, 64).pixel(25, 25)), QColor(Qt::blue));
}

}  // namespace
}  // namespace orvane
