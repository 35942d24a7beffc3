#pragma once

// Texts that wrap at spaces where they have them and anywhere else where a
// word is longer than the line, so that a long path, branch or commit
// subject shows whole on further lines instead of being cut at the edge.

#include <QLabel>
#include <QString>
#include <QTextEdit>

#include "app/ui/view_style.h"

namespace orvane {

/// Read-only text that can be selected with the mouse and copied. Like a
/// label it shows no text cursor and Tab passes it by.
class SelectableText : public QTextEdit {
  Q_OBJECT

 public:
  explicit SelectableText(const QString& text, const QString& objectName, TextSize size,
                          QWidget* parent = nullptr);

  QString text() const { return text_; }
  void setText(const QString& text);
  /// Stops growing at `lines` lines (none when 0, as at first); the rest of
  /// the text scrolls within, by the wheel and its own scroll bar.
  void setMaximumLines(int lines);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  /// Lays the whole text out at `width`, for its height there.
  void measure(int width) const;

  QString text_;
  int maximumLines_ = 0;
  int lastWidth_ = -1;
  // Layouts ask for the same width again and again; measuring means laying
  // the text out anew.
  mutable int measuredWidth_ = -1;
  mutable int measuredHeight_ = 0;
};

/// A label that wraps anywhere a line is full, not only at spaces, so a
/// path shows whole on further lines; with `maximumLines` it stops there
/// and ends the last line with an ellipsis. For texts that need no selecting.
class WrappedText : public QLabel {
  Q_OBJECT

 public:
  WrappedText(const QString& text, const QString& objectName, TextSize size,
              int maximumLines = 0, QWidget* parent = nullptr);

  /// The lines as drawn at `width`.
  QStringList lines(int width) const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int maximumLines_;
};

}  // namespace orvane
