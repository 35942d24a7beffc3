/*
 * Recurses through the child widgets, dropping each one's cached layout sizes on the way down; a
 * scroll area is refreshed itself but not entered.
 */
#include "app/ui/menu/size_refresh.h"

#include <QAbstractScrollArea>
#include <QLayout>
#include <QWidget>

namespace orvane {

void refreshSizes(QWidget* widget) {
  widget->updateGeometry();
  if (QLayout* layout = widget->layout()) layout->invalidate();
  if (qobject_cast<QAbstractScrollArea*>(widget)) return;
  for (QObject* child : widget->children()) {
    auto* inner = qobject_cast<QWidget*>(child);
    if (inner && !inner->isWindow()) refreshSizes(inner);
  }
}

}  // namespace orvane
