#pragma once

// Building blocks the setup assistant's screens share: wrapping texts, a
// "Details" style disclosure, rounded panels, and lists of widgets kept by
// key across redraws so that a row keeps its open parts and its place.

#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QScrollArea>
#include <QString>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

#include "app/ui/view_style.h"
#include "app/ui/wrapping_text.h"

namespace orvane::setup {

using orvane::SelectableText;
using orvane::WrappedText;

/// A word-wrapped plain text label in `size`.
QLabel* text(const QString& text, const QString& objectName, TextSize size = TextSize::Body);
/// The same, dimmed.
QLabel* secondaryText(const QString& text, const QString& objectName,
                      TextSize size = TextSize::Body);
QPushButton* button(const QString& text, const QString& objectName, QWidget* parent = nullptr);
/// A bold title in `size`.
QLabel* title(const QString& text, const QString& objectName, TextSize size);

/// A dimmed SelectableText.
SelectableText* secondarySelectable(const QString& text, const QString& objectName,
                                    TextSize size);

/// A toggle with a disclosure arrow over a part that is hidden until it is
/// opened; closed at first.
class DisclosureGroup : public QWidget {
  Q_OBJECT

 public:
  DisclosureGroup(const QString& title, const QString& objectName, QWidget* parent = nullptr);

  QToolButton* toggle() const { return toggle_; }
  /// Where the hidden part's widgets go.
  QVBoxLayout* content() const { return content_; }
  bool isOpen() const { return toggle_->isChecked(); }
  void setOpen(bool open) { toggle_->setChecked(open); }

 private:
  QToolButton* toggle_;
  QWidget* body_;
  QVBoxLayout* content_;
};

/// A disclosure titled "Details" holding one selectable text.
class DetailsDisclosure : public DisclosureGroup {
  Q_OBJECT

 public:
  explicit DetailsDisclosure(const QString& details, TextSize size = TextSize::Body,
                             QWidget* parent = nullptr);
  void setDetails(const QString& details) { text_->setText(details); }
  SelectableText* details() const { return text_; }

 private:
  SelectableText* text_;
};

/// A panel with rounded corners of radius 8 on a fill taken from the palette
/// in force; its children's dimmed texts are worked out against that fill.
class RoundedPanel : public QWidget {
  Q_OBJECT

 public:
  enum class Fill {
    ControlBackground,  // the background of controls and lists
    QuaternaryFill,     // a faint tint of the text colour
  };

  explicit RoundedPanel(Fill fill, const QString& objectName, QWidget* parent = nullptr);
  /// The column inside, with `padding` on every side.
  QVBoxLayout* column() const { return column_; }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void followSurroundings();

  Fill fill_;
  QVBoxLayout* column_;
};

/// Makes a click on `text` a click on `box`, as a click on a checkbox's own
/// text is: for a box whose text is a separate label, so that it can wrap.
void clickThrough(QWidget* text, QAbstractButton* box);

/// Takes `widget` out of the layout it is in and deletes it once control
/// returns to the event loop: it may be the sender of the signal being handled.
void discard(QWidget* widget);

/// A column of widgets, one per key, made once per key and kept while the
/// key stays: redrawing with new keys makes the new ones, drops the gone ones
/// and puts the kept ones in the new order. The column hides while empty, so
/// it takes no room and no spacing.
template <typename Key, typename Item>
class KeyedColumn {
 public:
  KeyedColumn(QWidget* container, QVBoxLayout* layout) : container_(container), layout_(layout) {}

  /// Shows one item per key, in order: `make` builds the item of a new key,
  /// `update` shows the current values on every item, new or kept.
  template <typename Make, typename Update>
  void show(const QList<Key>& keys, Make make, Update update) {
    QMap<Key, Item*> kept;
    QList<std::pair<Item*, qsizetype>> ordered;
    for (qsizetype i = 0; i < keys.size(); ++i) {
      if (kept.contains(keys[i])) continue;  // a repeated key shows once
      Item* item = items_.take(keys[i]);
      if (!item) item = make(i);
      kept.insert(keys[i], item);
      ordered.append({item, i});
    }
    for (Item* gone : std::as_const(items_)) discard(gone);
    items_ = kept;
    while (layout_->count() > 0) delete layout_->takeAt(0);
    for (const auto& [item, index] : ordered) layout_->addWidget(item);
    for (const auto& [item, index] : ordered) update(item, index);
    container_->setVisible(!ordered.isEmpty());
  }

  Item* item(const Key& key) const { return items_.value(key); }
  QList<Item*> items() const {
    QList<Item*> ordered;
    for (int i = 0; i < layout_->count(); ++i) {
      ordered.append(static_cast<Item*>(layout_->itemAt(i)->widget()));
    }
    return ordered;
  }

 private:
  QWidget* container_;
  QVBoxLayout* layout_;
  QMap<Key, Item*> items_;
};

/// A container widget with a column of `spacing` and no margins, for a
/// KeyedColumn.
std::pair<QWidget*, QVBoxLayout*> column(const QString& objectName, int spacing);

/// The column inside a group box: `spacing` apart, 8 in on every side.
QVBoxLayout* boxColumn(QWidget* box, int spacing);

/// A vertical scroll area without a frame or a horizontal bar, holding a
/// column of `spacing` named `columnName`.
std::pair<QScrollArea*, QVBoxLayout*> scrollingColumn(const QString& areaName,
                                                      const QString& columnName, int spacing);

/// A keyed column in a new container named `objectName`, appended to `layout`.
template <typename Key, typename Item>
KeyedColumn<Key, Item> keyedColumn(QVBoxLayout* layout, const QString& objectName, int spacing) {
  auto [container, items] = column(objectName, spacing);
  layout->addWidget(container);
  return KeyedColumn<Key, Item>(container, items);
}

}  // namespace orvane::setup
