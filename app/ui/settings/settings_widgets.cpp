/*
 * Builds labels and path rows on the shared text styles, and empties layouts so that sections can
 * be filled again. Each builder returns a widget without a parent, which belongs to the caller
 * until a layout or parent takes it.
 */
#include "app/ui/settings/settings_widgets.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>
#include <QWidget>

#include "app/core/foundation/shown_text.h"
#include "app/ui/view_style.h"
#include "app/ui/wrapping_text.h"

namespace orvane::settings {

QLabel* text(const QString& text, const QString& objectName) {
  QLabel* label = styledLabel(text, TextSize::Body, objectName);
  label->setWordWrap(true);
  return label;
}

QLabel* caption(const QString& text, const QString& objectName) {
  QLabel* label = styledLabel(text, TextSize::Caption, objectName);
  label->setWordWrap(true);
  return label;
}

SelectableText* message(TextSize size, const QString& objectName) {
  return new SelectableText({}, objectName, size);
}

SelectableText* errorMessage(TextSize size, const QString& objectName) {
  SelectableText* text = message(size, objectName);
  errorText(text);
  return text;
}

QWidget* pathRow(const QString& path, const QString& objectName, std::function<void()> remove) {
  auto* row = new QWidget;
  row->setObjectName(objectName);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  QLabel* label = selectable(text(shownLine(path), "pathLabel"));
  // A wrapped path can't push the row past two lines: at a line spacing of 17 the label stops at
  // 34 pixels.
  label->setMaximumHeight(2 * label->fontMetrics().lineSpacing());
  layout->addWidget(label, 1);
  auto* button = new QPushButton(QObject::tr("Remove"));
  button->setObjectName("removeButton");
  // The button owns its copy of the callback, so the callback lasts as long as the row.
  QObject::connect(button, &QPushButton::clicked, row, [remove = std::move(remove)] { remove(); });
  layout->addWidget(button);
  return row;
}

void clear(QLayout* layout) {
  // takeAt hands over ownership of the item and returns null once the layout is empty, which ends
  // the loop.
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->hide();
      widget->setParent(nullptr);
      widget->deleteLater();
    } else if (QLayout* inner = item->layout()) {
      // A nested layout is its own item, so its contents go first and the delete below then
      // removes the layout itself.
      clear(inner);
    }
    delete item;
  }
}

}  // namespace orvane::settings
