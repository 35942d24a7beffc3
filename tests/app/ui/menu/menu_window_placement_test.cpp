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
  const Case cases[] = {
      {"centred below", QRect(900, 0, 21, 30), QSize(460, 400), available, QPoint(680, 30)},
      {"kept off the right edge", QRect(1890, 0, 21, 30), QSize(460, 400), available,
       QPoint(1460, 30)},
      {"above a bottom panel", QRect(900, 1050, 21, 30), QSize(460, 400), QRect(0, 0, 1920, 1050),
       QPoint(680, 650)},
      {"taller than the screen: top edge first", QRect(900, 0, 21, 30), QSize(460, 2000),
       available, QPoint(680, 30)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(menuWindowPosition(c.anchor, c.window, c.available), c.position) << c.name;
  }
}

}  // namespace
}  // namespace orvane
