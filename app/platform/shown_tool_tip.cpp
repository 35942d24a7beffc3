#include "app/platform/shown_tool_tip.h"

#include <QCoreApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

namespace orvane {

void refreshShownToolTip(QWidget& widget, const QString& before) {
  if (widget.toolTip() == before || !QToolTip::isVisible() || QToolTip::text() != before) return;
  // Asked as Qt asks when the pointer rests, so that the tip keeps to the
  // widget and goes when the pointer leaves it.
  const QPoint pointer = QCursor::pos();
  QHelpEvent asked(QEvent::ToolTip, widget.mapFromGlobal(pointer), pointer);
  QCoreApplication::sendEvent(&widget, &asked);
}

}  // namespace orvane
