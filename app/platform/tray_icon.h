#pragma once

// The icon the application keeps in the desktop's system tray. The tray
// stands in for a menu-bar item: its image carries the label, its tooltip the
// label's spoken text, and a click asks for the menu window.

#include <QIcon>
#include <QObject>
#include <QRect>
#include <QString>

#include <memory>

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

 signals:
  /// The user clicked the icon.
  void activated();
};

/// The desktop's own tray, through QSystemTrayIcon.
class SystemTrayIcon final : public TrayIcon {
  Q_OBJECT

 public:
  explicit SystemTrayIcon(QObject* parent = nullptr);
  ~SystemTrayIcon() override;

  void setIcon(const QIcon& icon) override;
  void setToolTip(const QString& text) override;
  void show() override;
  QRect geometry() const override;

 private:
  std::unique_ptr<QSystemTrayIcon> icon_;
};

/// A tray that shows nothing and keeps what it was given, for tests and for
/// rendering without a desktop. `activate` stands for a click.
class NullTrayIcon final : public TrayIcon {
  Q_OBJECT

 public:
  using TrayIcon::TrayIcon;

  void setIcon(const QIcon& icon) override { icon_ = icon; }
  void setToolTip(const QString& text) override { toolTip_ = text; }
  void show() override { shown_ = true; }
  QRect geometry() const override { return {}; }

  void activate() { emit activated(); }
  const QIcon& icon() const { return icon_; }
  const QString& toolTip() const { return toolTip_; }
  bool isShown() const { return shown_; }

 private:
  QIcon icon_;
  QString toolTip_;
  bool shown_ = false;
};

}  // namespace orvane
