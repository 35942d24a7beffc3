#include "app/ui/application/launch_options.h"

#include <QCoreApplication>

namespace orvane {
namespace {

QString tr(const char* text) { return QCoreApplication::translate("LaunchOptions", text); }

}  // namespace

LaunchOptions parseLaunchOptions(const QStringList& arguments) {
  LaunchOptions options;
  for (const QString& word : arguments) {
    if (word == QLatin1String("--setup")) {
      options.setup = true;
    } else if (word == QLatin1String("--help") || word == QLatin1String("-h")) {
      options.outcome = LaunchOptions::Outcome::Help;
      return options;
    } else if (word == QLatin1String("--version")) {
      options.outcome = LaunchOptions::Outcome::Version;
      return options;
    } else {
      options.outcome = LaunchOptions::Outcome::Refused;
      options.refusal = word.startsWith(QLatin1Char('-'))
                            ? tr("orvane: unknown option \"%1\"").arg(word)
                            : tr("orvane: unexpected argument \"%1\"").arg(word);
      return options;
    }
  }
  return options;
}

QString launchUsage() { return tr("usage: orvane [--setup]"); }

QString launchHelp() {
  return launchUsage() + QLatin1Char('\n') +
         tr("\nKeeps the git repositories under your watched folders in step with their "
            "remotes, from the system tray.\n\n"
            "  --setup    open the setup assistant as well\n"
            "  --help     show this help and exit\n"
            "  --version  show the version and exit\n");
}

}  // namespace orvane
