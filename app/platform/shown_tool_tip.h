#pragma once

// Qt draws a widget's tip when the pointer rests on it, with the text of
// that moment, and leaves a tip on screen as it was when the text changes:
// a label that changes under the pointer would go on showing what it said.

#include <QString>

class QWidget;

namespace orvane {

/// Shows `widget`'s tip in place of the one on screen when that one shows
/// the widget's earlier text, `before`; does nothing otherwise.
void refreshShownToolTip(QWidget& widget, const QString& before);

}  // namespace orvane
