/*
 * Turns the command line into launch options in two passes. The first reads each word and refuses
 * an unknown one at once; the second runs only for a help or version request and refuses any other
 * word beside it. The words must come without the program name, which would be refused as an
 * unexpected argument.
 */
#include "app/ui/application/launch_options.h"

#include <QCoreApplication>

#include <optional>

namespace orvane {
namespace {

QString tr(const char* text) { return QCoreApplication::translate("LaunchOptions", text); }

// Starts from fresh options, so a "--setup" read before the bad word is not carried over.
LaunchOptions refused(QString why) {
  LaunchOptions options;
  options.outcome = LaunchOptions::Outcome::Refused;
  options.refusal = std::move(why);
  return options;
}

}  // namespace

LaunchOptions parseLaunchOptions(const QStringList& arguments) {
  LaunchOptions options;
  std::optional<QString> answer;  // "--help" or "--version", as written first
  for (const QString& word : arguments) {
    if (word == QLatin1String("--setup")) {
      options.setup = true;
    } else if (word == QLatin1String("--help") || word == QLatin1String("--version")) {
      if (!answer) answer = word;
    } else {
      return refused(word.startsWith(QLatin1Char('-'))
                         ? tr("orvane: unknown option \"%1\"").arg(word)
                         : tr("orvane: unexpected argument \"%1\"").arg(word));
    }
  }
  if (!answer) return options;
  // An answer is all such a line asks for: anything beside it was meant otherwise.
  for (const QString& word : arguments) {
    // "--help --help" passes, while "--setup --help" is refused, naming "--help" and then
    // "--setup". Passing both words in one arg call keeps a "%2" typed by the user from being
    // replaced.
    if (word != *answer) return refused(tr("orvane: \"%1\" cannot be used with \"%2\"").arg(*answer, word));
  }
  options.outcome = *answer == QLatin1String("--version") ? LaunchOptions::Outcome::Version
                                                          : LaunchOptions::Outcome::Help;
  return options;
}

QString launchUsage() { return tr("usage: orvane [--setup]"); }

QString launchHelp() {
  return launchUsage() + QLatin1Char('\n') +
         tr("\nKeeps the git repositories under your watched folders in step with their "
            "remotes, from the system tray.\n\n"
            "  --setup    open the setup assistant as well\n"
            "  --help     show this help and exit\n"
            "  --version  show the version and exit\n\n"
            "Qt's own options, such as -platform NAME, -style NAME and -session ID, are taken\n"
            "as by every Qt application.\n");
}

}  // namespace orvane
