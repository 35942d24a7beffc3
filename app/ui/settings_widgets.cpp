/*
 * Builds small labels and rows for settings screens and empties layouts that hold such widgets.
 * text() makes the plain label that caption() and pathRow() start from, while secondary(), red()
 * and selectable() change a label in place and hand the same pointer back, so calls can be nested.
 * Labels and rows are made without a parent: the caller places them in a layout or owns them.
 */
#include "app/ui/settings_widgets.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

namespace orvane::settings {

QLabel* text(const QString& text, const QString& objectName) {
  auto* label = new QLabel;
  label->setObjectName(objectName);
  // Plain text: names, paths and messages are shown as they are, never as markup.
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  label->setWordWrap(true);
  return label;
}

QLabel* caption(const QString& text, const QString& objectName) {
  // The qualifier is needed because the parameter text hides the function.
  QLabel* label = settings::text(text, objectName);
  QFont font = label->font();
  font.setPointSizeF(font.pointSizeF() * 0.85);
  label->setFont(font);
  return label;
}

QLabel* secondary(QLabel* label) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
  label->setPalette(palette);
  return label;
}

QLabel* red(QLabel* label) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, QColor(Qt::red));
  label->setPalette(palette);
  return label;
}

QLabel* selectable(QLabel* label) {
  label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  return label;
}

QWidget* pathRow(const QString& path, const QString& objectName, std::function<void()> remove) {
  auto* row = new QWidget;
  row->setObjectName(objectName);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  QLabel* label = selectable(text(path, "pathLabel"));
  // At most two lines show: with a line spacing of 16 pixels the label stops at 32.
  label->setMaximumHeight(2 * label->fontMetrics().lineSpacing());
  layout->addWidget(label, 1);
  auto* button = new QPushButton(QObject::tr("Remove"));
  button->setObjectName("removeButton");
  QObject::connect(button, &QPushButton::clicked, row, [remove = std::move(remove)] { remove(); });
  layout->addWidget(button);
  return row;
}

void clear(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->hide();
      // Detached at once but deleted later, so a click on a button inside the widget may lead
      // here.
      widget->setParent(nullptr);
      widget->deleteLater();
    } else if (QLayout* inner = item->layout()) {
      clear(inner);
    }
    // takeAt() gave the item up to us. For a nested layout the item is that layout itself, emptied
    // just above.
    delete item;
  }
}

}  // namespace orvane::settings
