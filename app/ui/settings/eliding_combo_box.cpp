#include "app/ui/settings/eliding_combo_box.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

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
}

QString ElidingComboBox::displayedText() const {
  QStyleOptionComboBox option;
  initStyleOption(&option);
  const QRect field =
      style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  // The style draws the text one point in from each side of the field.
  return fontMetrics().elidedText(currentText(), mode_, field.width() - 2);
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
