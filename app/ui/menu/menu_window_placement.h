#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace orvane {

/// Where the menu window's top-left corner goes: centred under `anchor` (the
/// tray icon), or above it when the space below is too short and the space
/// above is not, and always kept inside `available`, its top edge first.
QPoint menuWindowPosition(const QRect& anchor, const QSize& window, const QRect& available);

/// The height the menu window has beside `anchor` within `available`: the
/// room below the icon, or above it when the icon sits in the lower half (a
/// panel along the bottom). The icon itself is never covered, also when the
/// available area reaches over the panel.
int menuWindowRoom(const QRect& anchor, const QRect& available);

}  // namespace orvane
