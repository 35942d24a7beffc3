#pragma once

// Controls of the menu take the keyboard's focus from Tab only: as in a
// menu, a click leaves no focus behind. A ring in the palette's highlight
// colour shows it on controls whose style shows it faintly or not at all
// (flat buttons, the default button of a sheet).

#include <QWidget>

namespace orvane {

/// Lets `control` take the focus from Tab only; returns `control`.
template <typename Control>
Control* tabOnly(Control* control) {
  control->setFocusPolicy(Qt::TabFocus);
  return control;
}

/// Draws the ring on `widget` while it has the focus, its corners rounded
/// by `radius`, whatever gives it the focus; returns `widget`.
QWidget* showFocusRing(QWidget* widget, qreal radius = 4);

/// Lets `control` take the focus from Tab only and draws the ring on it
/// while it has the focus; returns `control`.
QWidget* ringFocus(QWidget* control, qreal radius = 4);

}  // namespace orvane
