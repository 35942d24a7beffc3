#pragma once

// Small building blocks of the settings form: word-wrapped texts, the path row
// with its "Remove" button, the repository list that tells whether a drag is
// under way, and emptying a part of the form for a redraw.

#include <QLabel>
#include <QListWidget>
#include <QString>

#include <functional>

#include "app/ui/view_style.h"

class QLayout;
class QWidget;

namespace orvane {
class SelectableText;
}

namespace orvane::settings {

/// A word-wrapped label of `text` as plain text, named `objectName`.
QLabel* text(const QString& text, const QString& objectName);
/// The same in the small caption font.
QLabel* caption(const QString& text, const QString& objectName);
/// A message of the model's, empty at first, selectable and wrapped
/// anywhere, so that a path or word longer than a line shows whole.
SelectableText* message(TextSize size, const QString& objectName);
/// The same in red, for an error.
SelectableText* errorMessage(TextSize size, const QString& objectName);

/// The list of repositories to reorder by dragging.
class RepositoryOrderList : public QListWidget {
 public:
  using QListWidget::QListWidget;
  /// A row is being dragged: its rows must stay as they are until it ends.
  bool isDragging() const { return state() == DraggingState; }
};

/// A folder path, selectable, on at most two lines, then a "Remove" button
/// (objectName "removeButton") that runs `remove`.
QWidget* pathRow(const QString& path, const QString& objectName, std::function<void()> remove);

/// Takes every item out of `layout` and deletes its widgets once control
/// returns to the event loop; they are detached at once, so no search of the
/// form finds them any more.
void clear(QLayout* layout);

}  // namespace orvane::settings
