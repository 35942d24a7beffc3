/*
 * Shows real MenuWindow objects and checks their frame, their place on the screen and their size
 * when the content changes. Growth is tested both while the popup is open, where the window has to
 * move, and while it is closed, where the next popUp has to take up the new size.
 */
#include "app/ui/menu/menu_window.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>
#include <QLayout>
#include <QScreen>

#include "app/ui/view_style.h"
#include "tests/app/core/patience.h"
#include "tests/app/core/qt_printers.h"

namespace orvane {
namespace {

/// A window holding a plain block of content 100 by 60.
struct Shown {
  Shown() {
    content->setFixedSize(100, 60);
    content->setAutoFillBackground(true);
    // Adding the content to the layout makes the window its parent, which then deletes it.
    window.layout()->addWidget(content);
    // A fixed light palette gives the pixel tests a known background colour.
    window.setPalette(appearancePalette(false));
  }
  QColor pixelAt(QPoint point) {
    // The window may not have been shown yet, so it is brought to its content's size before the
    // grab.
    window.adjustSize();
    return window.grab().toImage().pixelColor(point);
  }
  MenuWindow window;
  QWidget* content = new QWidget;
};

TEST(MenuWindowTest, ThePopupHasABorderAndTheOrdinaryWindowItsTitleInstead) {
  Shown shown;
  const QColor background = appearancePalette(false).color(QPalette::Window);
  EXPECT_EQ(shown.window.windowType(), Qt::Popup);
  // The point lies on the left edge, halfway down, where only a border can differ from the
  // background. The next one is in the middle of the content.
  EXPECT_NE(shown.pixelAt(QPoint(0, 30)), background);
  EXPECT_EQ(shown.pixelAt(QPoint(50, 30)), background);

  shown.window.setStandalone(true);
  EXPECT_EQ(shown.window.windowType(), Qt::Window);
  EXPECT_EQ(shown.window.windowTitle(), "Orvane");
  EXPECT_EQ(shown.pixelAt(QPoint(0, 30)), background);
}

TEST(MenuWindowTest, APopupThatGrowsStaysOnTheScreen) {
  Shown shown;
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // Under an icon in a panel along the bottom right: the popup opens above it.
  shown.window.popUp(QRect(screen.right() - 20, screen.bottom() - 20, 20, 20));
  EXPECT_TRUE(screen.contains(shown.window.geometry()));
  // On a screen 800 high, the popup opens with its top near 720. At 400 high it would end far
  // below the screen if it kept that top, so it has to move up.
  shown.content->setFixedHeight(screen.height() / 2);
  testing::waitUntil([&] { return shown.window.height() > screen.height() / 2; },
                     "the popup to grow with its content");
  // The new height can be seen before the window has moved, so the position is read only once
  // things are quiet.
  testing::waitUntilIdle("the grown popup's placement");
  EXPECT_GT(shown.window.height(), screen.height() / 2);
  EXPECT_TRUE(screen.contains(shown.window.geometry()))
      << ::testing::PrintToString(shown.window.geometry());
}

// The wrapping label sits two layouts deep, so its new height has to pass through both before it
// reaches the window.
TEST(MenuWindowTest, APopupOpensAtTheSizeOfWhatChangedWhileItWasClosed) {
  MenuWindow window;
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  auto* section = new QWidget;
  auto* inner = new QVBoxLayout(section);
  auto* message = new QLabel(QStringLiteral("Short"));
  message->setWordWrap(true);
  message->setFixedWidth(300);
  inner->addWidget(message);
  column->addWidget(section);
  auto* below = new QWidget;
  below->setFixedSize(300, 40);
  column->addWidget(below);
  window.layout()->addWidget(content);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect icon(screen.right() - 20, screen.top(), 20, 20);
  // Opening once with the short text gives the layouts sizes that are out of date later.
  window.popUp(icon);
  testing::waitUntilIdle("the popup to show");
  window.hide();

  message->setText(QString(QStringLiteral("A message of many words that wraps. ")).repeated(12));
  testing::waitUntilIdle("the closed popup to hear of the longer message");
  // No wait follows, so the size has to be right as soon as popUp returns.
  window.popUp(icon);
  // Nothing overlaps: the message keeps its height and what follows stays inside the window.
  EXPECT_GE(message->height(), message->heightForWidth(300));
  EXPECT_LE(below->mapTo(&window, QPoint(0, below->height())).y(), window.height());
}

}  // namespace
}  // namespace orvane
