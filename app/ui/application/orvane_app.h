#pragma once

// The application type: it owns the one model, keeps the tray icon's label
// up to date, and holds the menu window and the "settings" window. Until the
// agreement is accepted both windows offer only ways to read and accept it.
// While the desktop has no tray the menu's content shows in an ordinary
// window instead of the popup. A later launch of the executable hands its
// request to the application running, which answers it as below.

#include <QIcon>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

#include "app/platform/tray_icon.h"
#include "app/ui/model/app_model.h"
#include "app/ui/menu/menu_window.h"

class QWidget;

namespace orvane {

class SetupAssistant;
class WindowPresenter;

/// What a launch asks of the application: "orvane --setup" the setup
/// assistant, a plain "orvane" the menu.
inline constexpr char kSetupRequest[] = "setup";
inline constexpr char kOpenRequest[] = "open";

class OrvaneApp : public QObject {
  Q_OBJECT

 public:
  /// Builds the model from `services` (it starts up now) and shows the tray
  /// icon. `quit` ends the application.
  OrvaneApp(AppModelServices services, std::unique_ptr<TrayIcon> tray,
            std::function<void()> quit, QObject* parent = nullptr);
  ~OrvaneApp() override;

  AppModel& model() { return *model_; }
  TrayIcon& tray() { return *tray_; }
  MenuWindow* menuWindow() const { return menuWindow_.get(); }
  QWidget* settingsWindow() const { return settingsWindow_.get(); }
  /// None until setup was asked for.
  SetupAssistant* setup() const { return setup_.get(); }

  /// Shows the menu window below the tray icon, or hides it when shown.
  void toggleMenu();
  /// Shows the menu window (the popup or the ordinary window), or fronts it.
  void openMenu();
  /// Opens the "settings" window, or fronts it.
  void openSettings();
  /// While another window shows the model's settings prompt, the settings
  /// window shows no sheet for it; it does again once that ends.
  void leaveSettingsPrompt(bool elsewhere);
  /// Opens the setup assistant once the agreement is accepted, or fronts the
  /// one open; after the user closed it, a new one.
  void openSetup();
  /// A later launch's request: kSetupRequest opens setup (the agreement
  /// window comes forward while it waits for that), anything else the menu.
  void answerLaunch(const QString& request);
  /// "Quit": the windows close at once; the application ends once a running
  /// action has finished, and nothing new starts meanwhile.
  void quit();

 signals:
  /// Quit has begun: a later launch must not hand its request to this
  /// application, which ends without answering it.
  void quitting();

 private:
  void showLabel();
  /// The popup beside a tray, or the ordinary window shown without one.
  void followTray(bool available);
  /// Puts the content that the agreement flag calls for in both windows.
  void showContents();
  QWidget* menuContent();
  QWidget* settingsContent();

  QIcon menuIcon_;
  std::function<void()> quit_;
  std::shared_ptr<WindowPresenter> presenter_;
  std::unique_ptr<AppModel> model_;
  std::unique_ptr<TrayIcon> tray_;
  std::unique_ptr<MenuWindow> menuWindow_;
  std::unique_ptr<QWidget> settingsWindow_;
  QPointer<QWidget> menuShown_;
  QPointer<QWidget> settingsShown_;
  bool showingAccepted_ = false;
  bool settingsPromptElsewhere_ = false;
  // Last, as it works on the model and the windows until it goes.
  std::unique_ptr<SetupAssistant> setup_;
};

}  // namespace orvane
