/*
 * Checks the arithmetic that places the menu window beside its tray icon and tells how much height
 * it may take. Both functions work on plain rectangles, so no window or screen is needed. Each
 * test walks a table and names the failing case.
 */
#include "app/ui/menu/menu_window_placement.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(MenuWindowPlacementTest, BelowTheIconInsideTheScreen) {
  const QRect available(0, 30, 1920, 1050);  // a panel along the top
  struct Case {
    const char* name;
    QRect anchor;
    QSize window;
    QRect available;
    QPoint position;
  };
  // The first icon has its centre at 910, and half of 460 to the left is 680. At the right edge
  // the window stops at 1920 - 460 = 1460. Above a bottom panel its top is 1050 - 400 = 650.
  const Case cases[] = {
      {"centred below", QRect(900, 0, 21, 30), QSize(460, 400), available, QPoint(680, 30)},
      {"kept off the right edge", QRect(1890, 0, 21, 30), QSize(460, 400), available,
       QPoint(1460, 30)},
      {"above a bottom panel", QRect(900, 1050, 21, 30), QSize(460, 400), QRect(0, 0, 1920, 1050),
       QPoint(680, 650)},
      {"taller than the screen: top edge first", QRect(900, 0, 21, 30), QSize(460, 2000),
       available, QPoint(680, 30)},
      // A desktop whose available area reaches over the panel: the tray icon stays uncovered.
      {"as tall as the room below the icon", QRect(1500, 0, 24, 24), QSize(460, 1042),
       QRect(0, 0, 1600, 1080), QPoint(1140, 24)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(menuWindowPosition(c.anchor, c.window, c.available), c.position) << c.name;
  }
}

TEST(MenuWindowPlacementTest, TheRoomIsBesideTheIconWithinTheAvailableArea) {
  struct Case {
    const char* name;
    QRect anchor;
    QRect available;
    int room;
  };
  // The larger side counts. The click at 300 has 300 above it and 1080 - 301 = 779 below.
  const Case cases[] = {
      {"a top panel outside the area", QRect(900, 0, 21, 30), QRect(0, 30, 1920, 1050), 1050},
      {"a top panel inside the area", QRect(900, 0, 21, 30), QRect(0, 0, 1920, 1080), 1050},
      {"a bottom panel", QRect(900, 1050, 21, 30), QRect(0, 0, 1920, 1050), 1050},
      {"a bottom panel inside the area", QRect(900, 1050, 21, 30), QRect(0, 0, 1920, 1080), 1050},
      {"a click in the middle of the upper half", QRect(900, 300, 1, 1), QRect(0, 0, 1920, 1080),
       779},
  };
  for (const Case& c : cases) EXPECT_EQ(menuWindowRoom(c.anchor, c.available), c.room) << c.name;
}

}  // namespace
}  // namespace orvane
