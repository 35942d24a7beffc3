// The orvane executable: the tray application over the engine beside it.

#include <QApplication>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <iostream>
#include <optional>

#include "app/platform/single_instance.h"
#include "app/platform/tray_icon.h"
#include "app/ui/application/desktop_window_presenter.h"
#include "app/ui/application/launch_options.h"
#include "app/ui/application/qt_own_options.h"
#include "app/ui/model/live_services.h"
#include "app/ui/application/orvane_app.h"

namespace {

/// The status to end with at once when the command line asks for an answer
/// or was refused; none when the application is to run.
std::optional<int> answered(const orvane::LaunchOptions& options) {
  switch (options.outcome) {
    case orvane::LaunchOptions::Outcome::Help:
      std::cout << orvane::launchHelp().toStdString();
      return 0;
    case orvane::LaunchOptions::Outcome::Version:
      std::cout << "orvane " ORVANE_VERSION "\n";
      return 0;
    case orvane::LaunchOptions::Outcome::Refused:
      std::cerr << options.refusal.toStdString() << '\n'
                << orvane::launchUsage().toStdString() << '\n';
      return orvane::kRefusedLaunchStatus;
    case orvane::LaunchOptions::Outcome::Run:
      break;
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  // Decided before anything starts: an answer to "--help" or a refusal needs
  // no desktop, and a word the application does not know must not start it.
  // Qt's own options are taken off a copy as Qt would take them.
  QStringList words;
  for (int i = 1; i < argc; ++i) words.append(QString::fromLocal8Bit(argv[i]));
  const orvane::LaunchOptions asked = orvane::parseLaunchOptions(orvane::withoutQtOptions(
      words, orvane::qtPlatformsBeforeArguments(QProcessEnvironment::systemEnvironment())));
  if (const std::optional<int> status = answered(asked)) return *status;
  QApplication application(argc, argv);
  // Qt has the last word on which options are its own: what it left decides.
  const orvane::LaunchOptions options =
      orvane::parseLaunchOptions(QCoreApplication::arguments().mid(1));
  if (const std::optional<int> status = answered(options)) return *status;

  QApplication::setApplicationName(QStringLiteral("orvane"));
  // A tray application lives on with every window closed.
  QApplication::setQuitOnLastWindowClosed(false);

  // One application per user: a later launch hands its request to the one
  // running and ends, before it reads or writes anything of the user's.
  const bool setup = options.setup;
  orvane::SingleInstance instance(
      QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), QStringLiteral("orvane"));
  try {
    const QString request = QLatin1String(setup ? orvane::kSetupRequest : orvane::kOpenRequest);
    if (instance.claim(request) == orvane::SingleInstance::Claim::HandedOver) return 0;
  } catch (const orvane::SingleInstanceFailure& failure) {
    std::cerr << failure.what() << '\n';
    return 1;
  }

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
  QObject::connect(&instance, &orvane::SingleInstance::requestReceived, &app,
                   &orvane::OrvaneApp::answerLaunch);
  // A launch while this one quits waits for it to end and starts anew.
  QObject::connect(&app, &orvane::OrvaneApp::quitting, &instance,
                   &orvane::SingleInstance::stopTakingRequests);
  // "--setup" also opens the setup assistant, once the agreement is accepted.
  if (setup) app.openSetup();
  return QApplication::exec();
}
