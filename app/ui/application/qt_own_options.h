#pragma once

// Qt's own command-line options, taken off a copy of the words the way the
// application object takes them, so that what the application is left with
// is known before any platform starts: an answer or a refusal needs no
// desktop. Qt reads its options in passes, one per layer (the platform, the
// X11 plugin, the core, the GUI, the widgets), each over what the one before
// left; a word taken as an option's value is never read as an option.
// Each option is also accepted with two dashes ("--platform").

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace orvane {

/// The platforms Qt tries, in order and ";"-separated, before its command
/// line has a say: QT_QPA_PLATFORM when set; in a Wayland session Wayland's
/// then X11's; otherwise X11's.
QString qtPlatformsBeforeArguments(const QProcessEnvironment& environment);

/// What Qt leaves of `arguments` (the words after the program's name) when
/// it starts from `platforms`. The X11 plugin's own options ("-display",
/// "-name", "-visual", "-nograb", "-dograb") are taken whenever X11's is
/// among the platforms to try, though Qt reads them only when that plugin is
/// the one it loads: the words Qt leaves once it has started have the last
/// say.
QStringList withoutQtOptions(const QStringList& arguments, const QString& platforms);

}  // namespace orvane
