/*
 * Plain rectangle arithmetic: one function places the window and the other limits its height, both
 * measuring the space beside the icon with the same two helpers.
 */
#include "app/ui/menu/menu_window_placement.h"

#include <algorithm>

namespace orvane {

namespace {

int roomBelow(const QRect& anchor, const QRect& available) {
  // QRect's bottom() is the last row inside, so an icon ending at 29 above an area of 30 to 1079
  // leaves 1050.
  return available.bottom() - std::max(anchor.bottom(), available.top() - 1);
}

int roomAbove(const QRect& anchor, const QRect& available) {
  return std::min(anchor.top(), available.bottom() + 1) - available.top();
}

}  // namespace

QPoint menuWindowPosition(const QRect& anchor, const QSize& window, const QRect& available) {
  int x = anchor.center().x() - window.width() / 2;
  x = std::max(available.left(), std::min(x, available.right() + 1 - window.width()));
  const bool fitsBelow = window.height() <= roomBelow(anchor, available);
  const bool fitsAbove = window.height() <= roomAbove(anchor, available);
  int y = std::max(anchor.bottom() + 1, available.top());
  // When neither side fits, y stays below the icon and the clamp pulls the window up, over the
  // icon if need be.
  if (!fitsBelow && fitsAbove) y = anchor.top() - window.height();
  y = std::max(available.top(), std::min(y, available.bottom() + 1 - window.height()));
  return {x, y};
}

int menuWindowRoom(const QRect& anchor, const QRect& available) {
  const int below = roomBelow(anchor, available);
  const int above = roomAbove(anchor, available);
  const bool lowerHalf = anchor.center().y() > available.center().y();
  // Stays positive even when the icon leaves nothing on the chosen side.
  return std::max(1, lowerHalf ? above : below);
}

}  // namespace orvane
