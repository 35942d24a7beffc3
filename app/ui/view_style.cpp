#include "app/ui/view_style.h"

#include <QApplication>
#include <QPalette>

namespace orvane {

namespace {

/// Point sizes relative to the application's font, as the platform's text styles.
qreal pointSize(TextSize size, qreal base) {
  switch (size) {
    case TextSize::Headline: return base;
    case TextSize::Body: return base;
    case TextSize::Callout: return base * 0.92;
    case TextSize::Caption: return base * 0.83;
    case TextSize::Caption2: return base * 0.77;
  }
  return base;
}

}  // namespace

QLabel* styledLabel(const QString& text, TextSize size, const QString& objectName,
                    QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(objectName);
  label->setTextFormat(Qt::PlainText);
  QFont font = label->font();
  const qreal base = font.pointSizeF() > 0 ? font.pointSizeF() : 10;
  font.setPointSizeF(pointSize(size, base));
  if (size == TextSize::Headline) font.setBold(true);
  label->setFont(font);
  return label;
}

QLabel* secondary(QLabel* label) {
  QPalette palette = label->palette();
  QColor colour = palette.color(QPalette::WindowText);
  colour.setAlphaF(0.6);
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  return label;
}

QLabel* errorColoured(QLabel* label) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, QColor(Qt::red));
  palette.setColor(QPalette::Text, QColor(Qt::red));
  label->setPalette(palette);
  label->setWordWrap(true);
  return label;
}

QLabel* selectable(QLabel* label) {
  label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  return label;
}

QLabel* semibold(QLabel* label) {
  QFont font = label->font();
  font.setWeight(QFont::DemiBold);
  label->setFont(font);
  return label;
}

}  // namespace orvane
