#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace orvane {

/// Where the menu window's top-left corner goes: centred under `anchor` (the
/// tray icon), or above it when the space below is too short and the space
/// above is not, and always kept inside `available`, its top edge first.
QPoint menuWindowPosition(const QRect& anchor, const QSize& window, const QRect& available);

}  // namespace orvane
