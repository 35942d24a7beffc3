// Colours as drawn: every dimmed text differs from the text beside it and
// stays readable, in the light and the dark appearance, inside rows (which
// are buttons), inside lists, and after the palette changes under a live view.

#include "app/ui/view_style.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QVBoxLayout>

#include "app/ui/menu/menu_content.h"
#include "app/ui/menu/repository_row.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/ui/view_fixture.h"

namespace orvane {
namespace {

using testing::row;
using testing::ViewWorld;
using testing::visibleChild;

/// The colour `label` paints its text with.
QColor ink(const QLabel* label) {
  return label->palette().color(label->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                label->foregroundRole());
}

/// The pixel inside `area` of `image` that stands out most from `background`:
/// the colour of the text's solid strokes.
QColor strongestInk(const QImage& image, const QRect& area, const QColor& background) {
  QColor strongest = background;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      if (contrastRatio(pixel, background) > contrastRatio(strongest, background)) {
        strongest = pixel;
      }
    }
  }
  return strongest;
}

/// The application's palette for the lifetime of one test.
class ApplicationPalette {
 public:
  ApplicationPalette() : saved_(QApplication::palette()) {}
  ~ApplicationPalette() { QApplication::setPalette(saved_); }
  void set(const QPalette& palette) const {
    QApplication::setPalette(palette);
    testing::waitUntilIdle("the widgets to take the application's palette");
  }

 private:
  QPalette saved_;
};

class MenuColours : public ::testing::Test {
 protected:
  MenuColours() {
    menu = std::make_unique<MenuContent>(world.model(), *world.model().updater(),
                                         MenuEnvironment{}, std::nullopt, 800.0);
    menu->show();
    testing::waitUntilIdle("the menu to show");
  }
  QLabel* label(const QString& name) const {
    auto* found = visibleChild<QLabel>(menu.get(), name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
  }
  /// Each dimmed text of the menu with the primary text drawn beside it.
  QList<std::pair<QLabel*, QLabel*>> pairs() const {
    return {{label("summary"), label("product")},  {label("actionLabel"), label("name")},
            {label("dirty"), label("name")},       {label("path"), label("branch")},
            {label("lastScan"), label("product")}};
  }
  /// Secondary and primary differ, and the secondary reads on the window.
  void expectDimmedAndReadable(const char* appearance) const {
    const QColor window = menu->palette().color(QPalette::Window);
    for (const auto& [dimmed, primary] : pairs()) {
      if (!dimmed || !primary) continue;
      SCOPED_TRACE(appearance + (": " + dimmed->objectName()).toStdString());
      EXPECT_NE(ink(dimmed).rgb(), ink(primary).rgb());
      EXPECT_GE(contrastRatio(ink(dimmed), window), 4.5);
      EXPECT_LT(contrastRatio(ink(dimmed), window), contrastRatio(ink(primary), window));
    }
  }

  ViewWorld world{{row("/w/a", {{"ahead", 2}, {"dirty", true}}), row("/w/b", {{"behind", 1}})}};
  std::unique_ptr<MenuContent> menu;
};

TEST_F(MenuColours, SecondaryTextsAreDimmedAndReadableInBothAppearances) {
  for (bool dark : {false, true}) {
    menu->setPalette(appearancePalette(dark));
    testing::waitUntilIdle("the menu to take the palette");
    expectDimmedAndReadable(dark ? "dark" : "light");
  }
}

TEST_F(MenuColours, DarkPictureDrawsTheDimmedTextsLightEnoughToRead) {
  menu->setPalette(appearancePalette(true));
  menu->setAutoFillBackground(true);
  testing::waitUntilIdle("the menu to take the dark palette");
  QImage image(menu->size() * 2, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(2);
  menu->render(&image);
  const QColor window = menu->palette().color(QPalette::Window);
  auto drawn = [&](const QLabel* label) {
    const QRect area(label->mapTo(menu.get(), QPoint(0, 0)) * 2, label->size() * 2);
    return strongestInk(image, area, window);
  };
  for (const auto& [dimmed, primary] : pairs()) {
    if (!dimmed || !primary) continue;
    SCOPED_TRACE(dimmed->objectName().toStdString());
    const QColor secondary = drawn(dimmed);
    EXPECT_GE(contrastRatio(secondary, window), 4.5) << secondary.name().toStdString();
    EXPECT_LT(contrastRatio(secondary, window), contrastRatio(drawn(primary), window));
  }
}

TEST_F(MenuColours, FollowsAPaletteChangeWhileRunning) {
  const ApplicationPalette palette;
  palette.set(appearancePalette(false));
  expectDimmedAndReadable("light");
  const QColor lightPath = ink(label("path"));
  palette.set(appearancePalette(true));
  expectDimmedAndReadable("dark after the change");
  EXPECT_GT(ink(label("path")).lightnessF(), lightPath.lightnessF());
  // The window's text itself is not dimmed by it.
  EXPECT_EQ(ink(label("product")), appearancePalette(true).color(QPalette::WindowText));
}

TEST(ViewColours, DimmedTextInAListFollowsTheItemTextColour) {
  // A list paints its items with the text colour, not the window's.
  QPalette palette = appearancePalette(false);
  palette.setColor(QPalette::Text, QColor(0, 0, 160));
  QListWidget list;
  list.setPalette(palette);
  auto* item = new QListWidgetItem(&list);
  auto* cell = new QWidget;
  auto* column = new QVBoxLayout(cell);
  QLabel* name = styledLabel("api", TextSize::Body, "name");
  QLabel* path = secondary(styledLabel("/w/api", TextSize::Caption, "path"));
  column->addWidget(name);
  column->addWidget(path);
  list.setItemWidget(item, cell);
  list.show();
  testing::waitUntilIdle("the list to show");
  EXPECT_EQ(ink(name), QColor(0, 0, 160));
  EXPECT_NE(ink(path), QColor(0, 0, 160));
  EXPECT_GT(ink(path).blue(), ink(path).red());  // a dimmed blue, not a grey from the window text
  EXPECT_GE(contrastRatio(ink(path), palette.color(QPalette::Base)), 4.5);
}

TEST(ViewColours, ErrorRedReadsOnLightAndDark) {
  for (bool dark : {false, true}) {
    const QPalette palette = appearancePalette(dark);
    QWidget window;
    window.setPalette(palette);
    auto* column = new QVBoxLayout(&window);
    QLabel* error = errorColoured(styledLabel("remote refused", TextSize::Body, "error"));
    column->addWidget(error);
    window.show();
    testing::waitUntilIdle("the window to show");
    SCOPED_TRACE(dark);
    EXPECT_GT(ink(error).red(), 2 * ink(error).green());
    EXPECT_GE(contrastRatio(ink(error), palette.color(QPalette::Window)), 4.5);
  }
}

TEST(ViewColours, ContrastRatio) {
  EXPECT_DOUBLE_EQ(contrastRatio(Qt::black, Qt::white), 21);
  EXPECT_DOUBLE_EQ(contrastRatio(Qt::white, Qt::white), 1);
  EXPECT_NEAR(contrastRatio(QColor(0x76, 0x76, 0x76), Qt::white), 4.54, 0.01);
}

}  // namespace
}  // namespace orvane
