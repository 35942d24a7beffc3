#pragma once

// Widget texts that show outside text exactly as it is where Qt would read
// more into it: a tool tip that looks like markup is drawn as rich text
// (headings, bold, even images from the working folder), and an "&" in the
// text of a button or a menu entry marks a keyboard shortcut.

#include <QString>

namespace orvane {

/// A tool tip that shows `text` as it is, markup and all, with its spaces
/// kept and on one line as a plain tip is. An empty text gives no tip.
QString literalToolTip(const QString& text);

/// The text of a button, checkbox or menu entry that shows `text` with each
/// "&" as itself, marking no shortcut.
QString literalButtonText(const QString& text);

}  // namespace orvane
