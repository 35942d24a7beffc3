#pragma once

// The window that holds the menu's content. Beside a tray icon it is a
// borderless popup with a thin border of its own, placed below (or above)
// the icon and kept inside the screen as it grows; without a tray it is an
// ordinary window titled "Orvane", which closing hides.

#include <QRect>
#include <QWidget>

#include <optional>

namespace orvane {

class MenuWindow : public QWidget {
  Q_OBJECT

 public:
  MenuWindow();

  /// A popup beside the tray (false) or an ordinary window (true). A change
  /// hides the window.
  void setStandalone(bool standalone);
  bool isStandalone() const { return standalone_; }
  /// Shows the popup at `anchor` (the tray icon, global coordinates).
  void popUp(const QRect& anchor);
  /// Shows the ordinary window, or fronts it.
  void bringUp();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fitContent();
  void place();

  bool standalone_ = false;
  std::optional<QRect> anchor_;
};

}  // namespace orvane
