#pragma once

// A ring in the palette's highlight colour around a control while it has the
// keyboard's focus, for controls whose style shows it faintly or not at all
// (flat buttons, the default button of a sheet).

class QWidget;

namespace orvane {

/// Draws the ring on `control` from now on; returns `control`.
QWidget* ringFocus(QWidget* control);

}  // namespace orvane
