#include "app/ui/window_front.h"

#include <QWidget>

#include "app/ui/screen_fit.h"

namespace orvane {

void bringToFront(QWidget& window) {
  // Opening, it lies within its screen; once open, it stays where the user put it.
  if (!window.isVisible()) fitOnScreen(window);
  if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  window.show();
  window.raise();
  window.activateWindow();
}

}  // namespace orvane
