#include "app/ui/menu/menu_window_placement.h"

#include <algorithm>

namespace orvane {

QPoint menuWindowPosition(const QRect& anchor, const QSize& window, const QRect& available) {
  int x = anchor.center().x() - window.width() / 2;
  x = std::max(available.left(), std::min(x, available.right() + 1 - window.width()));
  int y = anchor.bottom() + 1;
  const bool roomBelow = y + window.height() <= available.bottom() + 1;
  const bool roomAbove = anchor.top() - window.height() >= available.top();
  if (!roomBelow && roomAbove) y = anchor.top() - window.height();
  y = std::max(available.top(), std::min(y, available.bottom() + 1 - window.height()));
  return {x, y};
}

}  // namespace orvane
