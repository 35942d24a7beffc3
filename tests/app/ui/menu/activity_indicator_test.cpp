#include "app/ui/activity_indicator.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(ActivityIndicatorTest, TurnsOnlyWhileShown) {
  QWidget window;
  auto* indicator = new ActivityIndicator(&window);
  EXPECT_FALSE(indicator->isAnimating());
  window.show();
  EXPECT_TRUE(indicator->isAnimating());
  indicator->hide();
  EXPECT_FALSE(indicator->isAnimating());
  indicator->show();
  EXPECT_TRUE(indicator->isAnimating());
  window.hide();  // hiding the window hides the indicator with it
  EXPECT_FALSE(indicator->isAnimating());
}

}  // namespace
}  // namespace orvane
