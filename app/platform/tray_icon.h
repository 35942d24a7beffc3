#pragma once

// The icon the application keeps in the desktop's system tray. The tray
// stands in for a menu-bar item: its image carries the label, its tooltip the
// label's spoken text, a click asks for the menu window, and its context
// menu offers "Open" and "Quit" for hosts that never deliver a plain click.
// Many desktops have no tray at all, or lose it while the application runs;
// the icon says so, and the application then shows an ordinary window.

#include <QIcon>
#include <QObject>
#include <QRect>
#include <QString>
#include <QTimer>

#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace orvane {

class TrayIcon : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~TrayIcon() override;

  virtual void setIcon(const QIcon& icon) = 0;
  virtual void setToolTip(const QString& text) = 0;
  virtual void show() = 0;
  /// Where the icon sits on the screen; an invalid rectangle when the tray
  /// does not tell.
  virtual QRect geometry() const = 0;
  /// Whether the desktop has a tray to show the icon in now.
  virtual bool isAvailable() const = 0;

 signals:
  /// The user clicked the icon.
  void activated();
  /// "Open" in the icon's context menu.
  void openRequested();
  /// "Quit" in the icon's context menu.
  void quitRequested();
  /// The desktop's tray came or went.
  void availabilityChanged(bool available);
};

/// The desktop's own tray, through QSystemTrayIcon; whether a tray exists is
/// asked again every few seconds, as the desktop does not announce it.
class SystemTrayIcon final : public TrayIcon {
  Q_OBJECT

 public:
  explicit SystemTrayIcon(QObject* parent = nullptr);
  ~SystemTrayIcon() override;

  void setIcon(const QIcon& icon) override;
  void setToolTip(const QString& text) override;
  void show() override;
  QRect geometry() const override;
  bool isAvailable() const override { return available_; }

 private:
  void checkAvailability();

  std::unique_ptr<QMenu> menu_;
  std::unique_ptr<QSystemTrayIcon> icon_;
  QTimer availability_;
  bool available_ = false;
};

/// A tray that shows nothing and keeps what it was given, for tests and for
/// rendering without a desktop. `activate` stands for a click, `chooseOpen`
/// and `chooseQuit` for its context menu, `setAvailable` for the desktop.
class NullTrayIcon final : public TrayIcon {
  Q_OBJECT

 public:
  explicit NullTrayIcon(bool available = true, QObject* parent = nullptr)
      : TrayIcon(parent), available_(available) {}

  void setIcon(const QIcon& icon) override { icon_ = icon; }
  void setToolTip(const QString& text) override { toolTip_ = text; }
  void show() override { shown_ = true; }
  QRect geometry() const override { return {}; }
  bool isAvailable() const override { return available_; }

  void activate() { emit activated(); }
  void chooseOpen() { emit openRequested(); }
  void chooseQuit() { emit quitRequested(); }
  void setAvailable(bool available) {
    if (available == available_) return;
    available_ = available;
    emit availabilityChanged(available);
  }
  const QIcon& icon() const { return icon_; }
  const QString& toolTip() const { return toolTip_; }
  bool isShown() const { return shown_; }

 private:
  bool available_;
  QIcon icon_;
  QString toolTip_;
  bool shown_ = false;
};

}  // namespace orvane
