#include "app/ui/settings/eliding_combo_box.h"

#include <QAbstractItemView>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>

namespace orvane {

namespace {

// The fewest characters the picker narrows to.
constexpr int kMinimumCharacters = 12;

}  // namespace

ElidingComboBox::ElidingComboBox(Qt::TextElideMode mode, QWidget* parent)
    : QComboBox(parent), mode_(mode) {
  // The size hint follows the entries as they change; with a minimum
  // contents length the minimum size hint asks for only that many characters.
  setSizeAdjustPolicy(QComboBox::AdjustToContents);
  setMinimumContentsLength(kMinimumCharacters);
  view()->setTextElideMode(mode);
}

QString ElidingComboBox::displayedText() const {
  QStyleOptionComboBox option;
  initStyleOption(&option);
  const QRect field =
      style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  // The style draws the text one point in from each side of the field.
  return fontMetrics().elidedText(currentText(), mode_, field.width() - 2);
}

void ElidingComboBox::showPopup() {
  // The list would be as wide as its longest entry, past the window's edge
  // and off the screen; it keeps to the window and its entries shorten.
  QWidget* list = view()->window();
  const QRect within = window()->frameGeometry();
  list->setMaximumWidth(within.width());
  QComboBox::showPopup();
  const QRect shown = list->geometry();
  const int left =
      std::max(within.left(), std::min(shown.left(), within.right() + 1 - shown.width()));
  if (left != shown.left()) list->move(left, shown.top());
}

void ElidingComboBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  painter.setPen(palette().color(QPalette::Text));
  QStyleOptionComboBox option;
  initStyleOption(&option);
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  option.currentText = displayedText();
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

}  // namespace orvane
