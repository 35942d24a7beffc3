#pragma once

// Drop-downs and number boxes inside a page that scrolls. Qt lets the wheel
// change whichever such control passes under the pointer, and the change is
// saved at once: rolling the wheel to scroll a settings page would change
// safety settings on its way down. Such a control takes the wheel only once
// the user has given it focus (a click, the keyboard); otherwise the wheel
// scrolls the page around it.

class QWidget;

namespace orvane {

/// Makes `control` take the wheel only while it has focus, and never take
/// focus from the wheel alone.
void takeWheelOnlyWithFocus(QWidget* control);

}  // namespace orvane
