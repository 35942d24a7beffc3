#pragma once

// The few symbols the setup screens draw, in the colour of the text around
// them: as a small image beside a label, and as a borderless icon button.

#include <QAbstractButton>
#include <QLabel>
#include <QString>
#include <QWidget>

namespace orvane::setup {

enum class Symbol { Magnifier, ArrowUp, ArrowDown, LockShield, Shield, Clock, Warning };

/// `symbol` drawn into `area` with `colour`.
void drawSymbol(QPainter& painter, Symbol symbol, const QRectF& area, const QColor& colour);

/// A symbol the size of a line of text, drawn in the text colour in force.
class SymbolImage : public QWidget {
  Q_OBJECT

 public:
  explicit SymbolImage(Symbol symbol, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  /// Draws in the colour `label` draws its text with, from now on.
  void drawLike(const QLabel* label) { inkFrom_ = label; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Symbol symbol_;
  const QLabel* inkFrom_ = nullptr;
};

/// A symbol beside a wrapping text, as one row; the text is named
/// `objectName` and the row `objectName` + "Row".
class SymbolLabel : public QWidget {
  Q_OBJECT

 public:
  SymbolLabel(Symbol symbol, const QString& text, const QString& objectName,
              QWidget* parent = nullptr);
  QLabel* label() const { return label_; }

 private:
  QLabel* label_;
};

/// A button showing only a symbol, without a bezel; its accessible name
/// and tooltip say what it does.
class SymbolButton : public QAbstractButton {
  Q_OBJECT

 public:
  SymbolButton(Symbol symbol, const QString& objectName, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {22, 22}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  Symbol symbol_;
  bool hovered_ = false;
};

}  // namespace orvane::setup
