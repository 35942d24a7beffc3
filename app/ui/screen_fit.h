#pragma once

// A window the application opens lies within the available area of the
// screen it opens on, frame and all. A screen smaller than the window was
// made for (a small one, or one at twice the scale) wins over the window's
// size and over the least sizes of the window and of what fills it; the
// window's pages scroll, so nothing becomes unreachable.
//
// The window system draws the frame and says how big it is only once the
// window shows: until then the frame of a window shown before counts, or
// else a frame as big as desktops draw them. Once shown, a window whose
// real frame reaches off the screen is fitted again, once.

#include <QMargins>

class QWidget;

namespace orvane {

/// The frame around `window`: the one it has, when it has shown, or else
/// as big as desktops draw them.
QMargins expectedFrame(const QWidget& window);

/// Fits `window`, about to open, into the available area of its screen:
/// smaller where it is bigger, centred when it never showed, moved inside
/// when it lies partly outside.
void fitOnScreen(QWidget& window);

}  // namespace orvane
