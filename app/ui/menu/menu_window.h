#pragma once

// The window that holds the menu's content. Beside a tray icon it is a
// borderless popup with a thin border of its own, placed below (or above)
// the icon within the screen's available area and kept there as it grows;
// without a tray it is an ordinary window titled "Orvane", which closing
// hides. Either way it takes the size of what it holds after every change.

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
  /// The height the window may take on its screen: beside the tray icon,
  /// the room below it or above it, whichever it opens into; otherwise the
  /// screen's available height.
  double room() const;

 signals:
  /// room() changed: the window was placed anew, or moved to another screen.
  void roomChanged(double room);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fitContent();
  void place();
  /// The available area of the screen the window shows on.
  QRect available() const;
  void updateRoom();

  bool standalone_ = false;
  std::optional<QRect> anchor_;
  double room_ = 0;
};

}  // namespace orvane
