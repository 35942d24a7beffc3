#pragma once

// Enter and the keypad's Enter press a focused button of the menu, as they
// do the desktop's buttons: Qt's own buttons act on Space only, and in a
// sheet Enter would press the sheet's default button instead.

class QAbstractButton;

namespace orvane {

/// Lets Enter (either key) click `button` while it has the keyboard.
void installClickOnEnter(QAbstractButton* button);

/// The same, returning `button`.
template <typename Button>
Button* clickOnEnter(Button* button) {
  installClickOnEnter(button);
  return button;
}

}  // namespace orvane
