#include "app/ui/application/qt_own_options.h"

#include <gtest/gtest.h>

#include <QProcess>

#include "tests/app/core/patience.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/core/temp_folder.h"

namespace orvane {
namespace {

/// What Qt itself leaves of `words`, started on `platforms` without a
/// desktop: X11's platform, tried first, fails and falls back to the next.
QStringList leftByQt(const QStringList& words, const QString& platforms) {
  testing::TempFolder home;
  QProcessEnvironment environment;
  environment.insert("PATH", "/usr/bin:/bin");
  environment.insert("HOME", home.path());
  environment.insert("XDG_RUNTIME_DIR", home.path());
  environment.insert("QT_QPA_PLATFORM", platforms);
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::SeparateChannels);
  process.start(ORVANE_QT_ARGUMENTS, words);
  EXPECT_TRUE(process.waitForFinished(int(testing::patience().count())))
      << "Qt did not start and end";
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << process.readAllStandardError().toStdString();
  QStringList left = QString::fromLocal8Bit(process.readAllStandardOutput()).split('\n');
  left.removeLast();  // after the last line's end
  return left;
}

TEST(QtOwnOptions, TakesWhatQtTakesOnEveryPlatformAndLeavesTheRest) {
  const QList<QStringList> lines{
      {"-platform", "offscreen", "--bogus"},
      {"--platform", "offscreen", "stray"},
      {"---platform", "offscreen"},
      {"stray", "-platform"},
      {"-platformtheme", "none", "-platformpluginpath", "/nowhere", "stray"},
      {"-qwindowgeometry", "10x10", "--qwindowtitle", "t", "-qwindowicon", "i", "--help"},
      {"-qwindowgeometry"},
      // X11's old names count only while its platform comes first, which a
      // "-platform" before them changes.
      {"-geometry", "10x10", "--title", "t", "-icon", "i", "--setup"},
      {"-geometry", "10x10", "-platform", "offscreen", "-title", "t"},
      {"-geometry", "-platform", "offscreen"},
      // The X11 plugin's own, whenever it is tried.
      {"-display", ":9999", "-name", "n", "--visual", "3", "-nograb", "-dograb", "stray"},
      {"-display"},
      {"-visual", "3", "-platform", "offscreen"},
      {"-qmljsdebugger=port:1", "-qmljsdebugger", "port:2", "stray"},
      {"-qmljsdebugger"},
      {"-plugin", "none", "-reverse", "--testability", "stray"},
      {"-plugin"},
      {"-session", "restored-1", "--session", "", "stray"},
      {"-session"},
      {"-session=restored-1", "-reverse=1", "-platform=offscreen"},
      {"-style=Fusion", "--style", "Fusion", "-style"},
      {"-stylesheet", "none.qss", "--stylesheet=none.qss", "-widgetcount", "-qdevel", "-qdebug"},
      {"-stylesheet"},
      // Each layer reads what the one before left, so a word that looks
      // like the value of an earlier option may be another layer's option.
      {"-session", "-platform", "offscreen", "stray"},
      {"-stylesheet", "-reverse", "stray"},
      {"-style", "-session", "restored-1", "stray"},
      {"-qmljsdebugger", "-session", "restored-1", "stray"},
      {"--help", "-", "--", "-sync", "-h", ""},
  };
  for (const QString& platforms : {QStringLiteral("offscreen"), QStringLiteral("xcb;offscreen")}) {
    for (const QStringList& words : lines) {
      SCOPED_TRACE((platforms + ": " + words.join(' ')).toStdString());
      EXPECT_EQ(withoutQtOptions(words, platforms), leftByQt(words, platforms));
    }
  }
}

TEST(QtOwnOptions, QtStartsFromX11UnlessTheEnvironmentNamesAnotherPlatformOrWayland) {
  struct Case {
    QStringList variables;
    QString platforms;
  };
  const Case cases[] = {
      {{}, "xcb"},
      {{"DISPLAY=:1", "XDG_SESSION_TYPE=x11"}, "xcb"},
      {{"DISPLAY=:1", "WAYLAND_DISPLAY="}, "wayland;xcb"},
      {{"XDG_SESSION_TYPE=wayland"}, "wayland;xcb"},
      {{"QT_QPA_PLATFORM=offscreen", "WAYLAND_DISPLAY=wayland-0"}, "offscreen"},
      {{"QT_QPA_PLATFORM="}, "xcb"},
  };
  for (const Case& c : cases) {
    QProcessEnvironment environment;
    for (const QString& variable : c.variables) {
      environment.insert(variable.section('=', 0, 0), variable.section('=', 1));
    }
    EXPECT_EQ(qtPlatformsBeforeArguments(environment), c.platforms) << c.variables.join(' ').toStdString();
  }
}

}  // namespace
}  // namespace orvane
