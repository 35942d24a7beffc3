// The orvane executable: the tray application over the engine beside it.

#include <QApplication>

#include "app/platform/tray_icon.h"
#include "app/ui/application/desktop_window_presenter.h"
#include "app/ui/model/live_services.h"
#include "app/ui/application/orvane_app.h"
#include "app/ui/setup/setup_assistant.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("orvane"));
  // A tray application lives on with every window closed.
  QApplication::setQuitOnLastWindowClosed(false);

  // The agreement window's "Quit" goes through the application too, which
  // lets a running action finish first.
  orvane::OrvaneApp* running = nullptr;
  auto presenter = std::make_shared<orvane::DesktopWindowPresenter>([&running] {
    if (running) running->quit();
  });
  orvane::OrvaneApp app(orvane::liveServices(presenter),
                        std::make_unique<orvane::SystemTrayIcon>(),
                        [] { QCoreApplication::quit(); });
  running = &app;
  // "--setup" also opens the setup assistant, once the agreement is accepted.
  std::unique_ptr<orvane::SetupAssistant> setup;
  if (QCoreApplication::arguments().contains(QStringLiteral("--setup"))) {
    setup = std::make_unique<orvane::SetupAssistant>(app, presenter);
  }
  return QApplication::exec();
}
