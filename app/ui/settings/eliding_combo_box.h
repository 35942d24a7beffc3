#pragma once

// A picker that asks for the width of its longest entry but can be narrowed
// to a few characters: its current entry is then drawn shortened with an
// ellipsis (at the end or in the middle), while its list shows every entry
// in full. Keeps a long entry (a path) from widening the form it sits in.

#include <QComboBox>

namespace orvane {

class ElidingComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit ElidingComboBox(Qt::TextElideMode mode, QWidget* parent = nullptr);

  /// The current entry as drawn at the picker's present width.
  QString displayedText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Qt::TextElideMode mode_;
};

}  // namespace orvane
