#pragma once

// The header's rescan control: a flat button showing a clockwise arrow,
// drawn in the text colour of the palette in force, as a monochrome symbol.

#include <QToolButton>

namespace orvane {

class RescanButton : public QToolButton {
  Q_OBJECT

 public:
  explicit RescanButton(QWidget* parent = nullptr);

  QSize sizeHint() const override { return {24, 24}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace orvane
