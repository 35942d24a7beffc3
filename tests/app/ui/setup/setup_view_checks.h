#pragma once

// Checks of what the setup screens draw: nothing outside its parent, no text
// cut off, every text readable on what it is drawn on, in both appearances.

#include <QComboBox>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace orvane::testing {

/// Two repositories of the sample drafts.
inline const QString kApi = "/home/ada/src/api";
inline const QString kTools = "/home/ada/src/internal-tools";

/// Lays `view` out at `size` off screen in the light or dark palette and
/// handles the pending events, so every child has its geometry.
void layOut(QWidget& view, const QSize& size, bool dark = false);

/// Every shown widget that lies partly outside its parent (scrolled content
/// excepted, which its viewport clips), as "name@Class".
QStringList outsideTheirParents(const QWidget& view);
/// Every shown label whose text does not fit it: wider than the label on
/// one line, or taller than it once wrapped.
QStringList clippedLabels(const QWidget& view);
/// Every shown label whose text reads with a contrast under 4.5 against
/// the colour behind it.
QStringList unreadableLabels(const QWidget& view);

/// Lays `view` out at the smallest window of the steps in both appearances
/// and expects nothing outside its parent, no text cut off and every text
/// readable.
void expectFitsAndReads(QWidget& view);

/// The texts of the shown labels, selectable texts and buttons named
/// `name`, top to bottom as laid out.
QStringList shownTexts(const QWidget& view, const QString& name);

/// The colour `label` paints its text with.
QColor inkOf(const QWidget* label);

/// Waits until the pending events are handled: widgets added to a shown
/// parent show only then, and laid out after.
void settle();

/// Shown children of `view` of type T named `name`, in tree order.
template <typename T>
QList<T*> shownChildren(const QWidget& view, const QString& name) {
  settle();
  QList<T*> found;
  for (T* child : view.findChildren<T*>(name)) {
    bool shown = true;
    for (const QWidget* up = child; up && up != &view; up = up->parentWidget()) {
      shown = shown && !up->isHidden() && up->parentWidget();
    }
    if (shown) found.append(child);
  }
  return found;
}

/// Clicks the middle of `widget` with the mouse, once the layouts still
/// pending are done (a part just shown has no size before).
void click(QWidget* widget);

/// Moves `picker` to `entry` with the arrow keys, as a user would.
void choose(QComboBox* picker, const QString& entry);

}  // namespace orvane::testing
