#pragma once

// The few text styles the views share: caption sizes, the secondary and the
// error colour, selectable text. Each takes a label and returns it styled.

#include <QLabel>
#include <QString>

namespace orvane {

enum class TextSize { Headline, Body, Callout, Caption, Caption2 };

/// A new label of `text` in `size`, with `objectName` for tests.
QLabel* styledLabel(const QString& text, TextSize size, const QString& objectName,
                    QWidget* parent = nullptr);
/// Dimmed, as secondary information.
QLabel* secondary(QLabel* label);
/// Red, as the views show every error text.
QLabel* errorColoured(QLabel* label);
/// Selectable with the mouse and the keyboard, for copying.
QLabel* selectable(QLabel* label);
/// Semibold weight.
QLabel* semibold(QLabel* label);

}  // namespace orvane
