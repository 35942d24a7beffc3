#pragma once

// What the orvane command line asks for. The application knows one option,
// "--setup"; "--help" and "--version" answer and end at once, and take
// nothing beside them. Qt's own options ("-session ID", which a session
// manager passes when it restores the application, "-style NAME",
// "-platform NAME") are Qt's to take first (qt_own_options.h); anything left
// is refused before the application starts.

#include <QString>
#include <QStringList>

namespace orvane {

struct LaunchOptions {
  enum class Outcome { Run, Help, Version, Refused };
  Outcome outcome = Outcome::Run;
  /// "--setup": open the setup assistant too.
  bool setup = false;
  /// Why the command line was refused, for standard error.
  QString refusal;
};

/// Reads the words after the program's name, left to right; the first one
/// that is not an option of the application refuses the whole line, and so
/// does any word beside "--help" or "--version".
LaunchOptions parseLaunchOptions(const QStringList& arguments);

/// "usage: orvane [--setup]".
QString launchUsage();
/// The usage and what each option does, for "--help".
QString launchHelp();

/// The exit status of a refused command line, as for any misuse of a command.
inline constexpr int kRefusedLaunchStatus = 2;

}  // namespace orvane
