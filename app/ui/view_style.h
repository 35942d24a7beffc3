#pragma once

// The few text styles the views share: caption sizes, the secondary and the
// error colour, selectable text. Each takes a label and returns it styled.
//
// Colours are never fixed when a view is built: a dimmed or red text takes
// its colour from the palette in force where it is drawn (a window, a list,
// a button) and follows every later change of it, a switch between light and
// dark appearance included.

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QString>

namespace orvane {

enum class TextSize { LargeTitle, Title, Title2, Headline, Body, Callout, Caption, Caption2 };

/// A new label of `text` in `size`, with `objectName` for tests.
QLabel* styledLabel(const QString& text, TextSize size, const QString& objectName,
                    QWidget* parent = nullptr);
/// `label` given `objectName` and the font of `size`.
QLabel* styled(QLabel* label, TextSize size, const QString& objectName);
/// Dimmed, as secondary information.
QLabel* secondary(QLabel* label);
/// Red, as the views show every error text; word-wrapped.
QLabel* errorColoured(QLabel* label);
/// Selectable with the mouse, for copying. Like every read-only text it
/// shows no text cursor and Tab passes it by; a click gives it the keyboard.
QLabel* selectable(QLabel* label);
/// Semibold weight.
QLabel* semibold(QLabel* label);
/// Word-wrapped within whatever width its row gives it: a long word never
/// widens the row (a word too long for a line is cut at the edge instead).
QLabel* wrapping(QLabel* label);

/// `widget`'s text dimmed like secondary(), for text widgets that are no label.
QWidget* secondaryText(QWidget* widget);
/// `widget`'s text red like errorColoured(), for text widgets that are no label.
QWidget* errorText(QWidget* widget);

/// A thin horizontal line between sections, in a faint tint of the text colour.
QWidget* divider(QWidget* parent = nullptr);

/// `front` laid over `back` with the opacity `share` (0 to 1).
QColor mixed(const QColor& front, const QColor& back, double share);
/// The WCAG contrast ratio of two opaque colours, from 1 to 21.
double contrastRatio(const QColor& a, const QColor& b);
/// `primary` dimmed towards `background`, as far as it stays readable on it
/// (contrast 4.5 or more, where `primary` itself has that much).
QColor secondaryColour(const QColor& primary, const QColor& background);
/// A red that reads on `background`: deeper on light, brighter on dark.
QColor errorColour(const QColor& background);

/// The palettes of the light and the dark appearance, complete in every role.
QPalette appearancePalette(bool dark);

}  // namespace orvane
