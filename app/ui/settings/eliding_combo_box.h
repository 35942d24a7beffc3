#pragma once

// A picker that asks for the width of its longest entry but can be narrowed
// to a few characters: its current entry is then drawn shortened with an
// ellipsis (at the end or in the middle). Its opened list shows every entry
// in full where the window has room, and shortens them the same way where
// it has not. Keeps a long entry (a path) from widening the form it sits in.

#include <QComboBox>

namespace orvane {

class ElidingComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit ElidingComboBox(Qt::TextElideMode mode, QWidget* parent = nullptr);

  /// The current entry as drawn at the picker's present width.
  QString displayedText() const;

  /// Opens the list within the picker's window.
  void showPopup() override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Qt::TextElideMode mode_;
};

}  // namespace orvane
