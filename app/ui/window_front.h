#pragma once

// Bringing one of the application's own windows to the user. A window that
// is already open may be minimised: showing it again leaves it so, which
// would look as if nothing happened.

class QWidget;

namespace orvane {

/// Shows `window`, restored from minimised (maximised or full screen as it
/// was), on top of the others and with the keyboard. A window that opens
/// now lies within its screen (see fitOnScreen).
void bringToFront(QWidget& window);

}  // namespace orvane
