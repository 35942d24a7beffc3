#include "app/ui/view_style.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QStyle>

#include <cmath>

namespace orvane {

namespace {

/// Point sizes relative to the application's font, as the platform's text styles.
qreal pointSize(TextSize size, qreal base) {
  switch (size) {
    case TextSize::LargeTitle: return base * 2;
    case TextSize::Title: return base * 1.7;
    case TextSize::Title2: return base * 1.3;
    case TextSize::Headline: return base;
    case TextSize::Body: return base;
    case TextSize::Callout: return base * 0.92;
    case TextSize::Caption: return base * 0.83;
    case TextSize::Caption2: return base * 0.77;
  }
  return base;
}

double channel(double value) {
  return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour) {
  return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
         0.0722 * channel(colour.blueF());
}

}  // namespace

QColor mixed(const QColor& front, const QColor& back, double share) {
  return QColor::fromRgbF(float(front.redF() * share + back.redF() * (1 - share)),
                          float(front.greenF() * share + back.greenF() * (1 - share)),
                          float(front.blueF() * share + back.blueF() * (1 - share)));
}

namespace {

enum class Tone { Secondary, Error };

/// Keeps the text colour of one widget in its tone, worked out afresh from
/// the palette and the surroundings it is drawn in: a label inside a button
/// paints with the button's text colour, one inside a list with the item
/// text colour, one in a window with the window's, so every one of those
/// roles gets the tone.
class ToneFollower : public QObject {
 public:
  ToneFollower(QWidget* widget, Tone tone) : QObject(widget), widget_(widget), tone_(tone) {
    widget->installEventFilter(this);
    apply();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == widget_) {
      switch (event->type()) {
        case QEvent::PaletteChange:
        case QEvent::ParentChange:
        case QEvent::Polish:
        case QEvent::Show:
          apply();
          break;
        default:
          break;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void apply() {
    const QWidget* parent = widget_->parentWidget();
    const QPalette around = parent ? parent->palette() : QApplication::palette(widget_);
    const QPalette::ColorRole primaryRole = parent ? parent->foregroundRole() : QPalette::WindowText;
    const QPalette::ColorRole backRole =
        widget_->backgroundRole() == QPalette::Base ? QPalette::Base : QPalette::Window;
    QPalette toned = widget_->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      const QColor back = around.color(group, backRole);
      const QColor colour = tone_ == Tone::Secondary
                                ? secondaryColour(around.color(group, primaryRole), back)
                                : errorColour(back);
      for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        toned.setColor(group, role, colour);
      }
    }
    const QPalette& current = widget_->palette();
    // Setting the palette sends another change; an unchanged one ends there.
    if (toned == current && toned.resolveMask() == current.resolveMask()) return;
    widget_->setPalette(toned);
  }

  QWidget* widget_;
  Tone tone_;
};

class Divider : public QWidget {
 public:
  explicit Divider(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("divider"));
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    // Read at every paint, so it follows the palette in force.
    QPainter painter(this);
    const QPalette& colours = palette();
    painter.fillRect(rect(), mixed(colours.color(QPalette::WindowText),
                                   colours.color(QPalette::Window), 0.18));
  }
};

}  // namespace

QLabel* styledLabel(const QString& text, TextSize size, const QString& objectName,
                    QWidget* parent) {
  return styled(new QLabel(text, parent), size, objectName);
}

QLabel* styled(QLabel* label, TextSize size, const QString& objectName) {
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
  new ToneFollower(label, Tone::Secondary);
  return label;
}

QWidget* secondaryText(QWidget* widget) {
  new ToneFollower(widget, Tone::Secondary);
  return widget;
}

QWidget* errorText(QWidget* widget) {
  new ToneFollower(widget, Tone::Error);
  return widget;
}

QLabel* errorColoured(QLabel* label) {
  new ToneFollower(label, Tone::Error);
  return wrapping(label);
}

QLabel* selectable(QLabel* label) {
  // Selecting by keyboard would put a text cursor in a text nobody edits,
  // and make it a stop of Tab among the controls.
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

QLabel* semibold(QLabel* label) {
  QFont font = label->font();
  font.setWeight(QFont::DemiBold);
  label->setFont(font);
  return label;
}

QLabel* wrapping(QLabel* label) {
  label->setWordWrap(true);
  // Without this a word-wrapped label asks for its longest word's width.
  label->setMinimumWidth(1);
  return label;
}

QWidget* divider(QWidget* parent) { return new Divider(parent); }

double contrastRatio(const QColor& a, const QColor& b) {
  const double first = luminance(a), second = luminance(b);
  return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor secondaryColour(const QColor& primary, const QColor& background) {
  constexpr double kReadable = 4.5;
  double share = 0.6;
  QColor colour = mixed(primary, background, share);
  while (share < 1 && contrastRatio(colour, background) < kReadable) {
    share = std::min(1.0, share + 0.05);
    colour = mixed(primary, background, share);
  }
  return colour;
}

QColor errorColour(const QColor& background) {
  return luminance(background) > 0.18 ? QColor(0xc4, 0x1e, 0x26) : QColor(0xff, 0x6b, 0x63);
}

QPalette appearancePalette(bool dark) {
  if (!dark) return QApplication::style()->standardPalette();
  const QColor window(0x1e, 0x1e, 0x1e), base(0x2a, 0x2a, 0x2a), button(0x3a, 0x3a, 0x3a);
  const QColor text(0xe8, 0xe8, 0xe8), disabled(0x80, 0x80, 0x80);
  // Derives light, midlight, mid, dark and shadow from the button colour.
  QPalette palette(button, window);
  for (auto group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::WindowText, text);
    palette.setColor(group, QPalette::Text, text);
    palette.setColor(group, QPalette::ButtonText, text);
  }
  palette.setColor(QPalette::Base, base);
  palette.setColor(QPalette::AlternateBase, window);
  palette.setColor(QPalette::BrightText, Qt::white);
  palette.setColor(QPalette::Highlight, QColor(0x2f, 0x6f, 0xd8));
  palette.setColor(QPalette::HighlightedText, Qt::white);
  palette.setColor(QPalette::Link, QColor(0x6c, 0xa8, 0xff));
  palette.setColor(QPalette::ToolTipBase, base);
  palette.setColor(QPalette::ToolTipText, text);
  palette.setColor(QPalette::PlaceholderText, QColor(0x99, 0x99, 0x99));
  palette.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
  palette.setColor(QPalette::Disabled, QPalette::Text, disabled);
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
  return palette;
}

}  // namespace orvane
