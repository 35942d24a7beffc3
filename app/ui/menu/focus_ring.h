#pragma once

// A ring in the palette's highlight colour around a control while it has the
// keyboard's focus, for controls whose style shows it faintly or not at all
// (flat buttons, the default button of a sheet).

#include <QtGlobal>

class QWidget;

namespace orvane {

/// Draws the ring on `control` from now on, its corners rounded by
/// `radius`; returns `control`.
QWidget* ringFocus(QWidget* control, qreal radius = 4);

}  // namespace orvane
