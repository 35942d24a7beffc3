/*
 * Checks the command line at two levels. The first test hands word lists straight to
 * parseLaunchOptions(). The others run the built application through launch() and compare exit
 * status, output and error text, which also covers the options that Qt removes before the
 * application judges what is left. An answer ends with status 0 on standard output, a refusal with
 * status 2 and the usage line on standard error.
 */
#include "app/ui/application/launch_options.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

#include "tests/app/core/patience.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/core/temp_folder.h"

namespace orvane {
namespace {

using Outcome = LaunchOptions::Outcome;

TEST(LaunchOptions, KnowsSetupHelpAndVersionAloneAndRefusesEverythingElse) {
  struct Case {
    QStringList words;
    Outcome outcome;
    bool setup;
    QString refusal;
  };
  // A repeated option counts once. When two known options clash, the message names the one that
  // asks for an answer first, even if it was typed second: "--setup --version" complains about
  // "--version". An unknown word wins over a clash, so "--help --bogus" is refused for "--bogus".
  // A word with a leading dash is called an option, and other words, the empty one included, an
  // argument.
  const Case cases[] = {
      {{}, Outcome::Run, false, {}},
      {{"--setup"}, Outcome::Run, true, {}},
      {{"--setup", "--setup"}, Outcome::Run, true, {}},
      {{"--help"}, Outcome::Help, false, {}},
      {{"--version", "--version"}, Outcome::Version, false, {}},
      // An answer takes nothing beside it.
      {{"--setup", "--version"}, Outcome::Refused, false,
       "orvane: \"--version\" cannot be used with \"--setup\""},
      {{"--help", "--version"}, Outcome::Refused, false,
       "orvane: \"--help\" cannot be used with \"--version\""},
      {{"--bogus"}, Outcome::Refused, false, "orvane: unknown option \"--bogus\""},
      // The first word the application does not know decides, left to right.
      {{"--bogus", "--help"}, Outcome::Refused, false, "orvane: unknown option \"--bogus\""},
      {{"--help", "--bogus"}, Outcome::Refused, false, "orvane: unknown option \"--bogus\""},
      {{"--setup=yes"}, Outcome::Refused, false, "orvane: unknown option \"--setup=yes\""},
      {{"-setup"}, Outcome::Refused, false, "orvane: unknown option \"-setup\""},
      {{"-h"}, Outcome::Refused, false, "orvane: unknown option \"-h\""},
      {{"-platform", "offscreen"}, Outcome::Refused, false,
       "orvane: unknown option \"-platform\""},
      {{"somewhere"}, Outcome::Refused, false, "orvane: unexpected argument \"somewhere\""},
      {{""}, Outcome::Refused, false, "orvane: unexpected argument \"\""},
  };
  for (const Case& c : cases) {
    const LaunchOptions options = parseLaunchOptions(c.words);
    // The joined words tell which row failed, as the rows share these three checks.
    EXPECT_EQ(options.outcome, c.outcome) << c.words.join(' ').toStdString();
    EXPECT_EQ(options.setup, c.setup) << c.words.join(' ').toStdString();
    EXPECT_EQ(options.refusal, c.refusal) << c.words.join(' ').toStdString();
  }
}

// launch() fills this by position, so the order of the fields matters.
struct Launched {
  int status = -1;
  QString out;
  QString err;
};

/// The built application, run without a desktop (unless `platforms` names
/// one for Qt), with a home and a runtime folder of its own that must stay
/// empty: these lines start nothing.
Launched launch(const QStringList& arguments, const QString& platforms = {}) {
  // Declared before the process, so the folder is removed after the process object is gone.
  testing::TempFolder home;
  // Starts empty and inherits nothing, so a display set for the test run itself does not reach the
  // application.
  QProcessEnvironment environment;
  if (!platforms.isEmpty()) environment.insert("QT_QPA_PLATFORM", platforms);
  environment.insert("PATH", "/usr/bin:/bin");
  environment.insert("HOME", home.path());
  // The same folder as the home, so the one listing below covers both.
  environment.insert("XDG_RUNTIME_DIR", home.path());
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(ORVANE_APP_PATH, arguments);
  EXPECT_TRUE(process.waitForFinished(int(testing::patience().count()))) << "orvane did not end";
  // Hidden entries are listed too, since settings in a home folder usually have names that begin
  // with a dot.
  EXPECT_EQ(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList())
      << "orvane " << arguments.join(' ').toStdString() << " left files behind";
  return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
          QString::fromLocal8Bit(process.readAllStandardError())};
}

TEST(LaunchOptions, TheApplicationAnswersHelpAndVersionAndRefusesUnknownOptions) {
  const Launched help = launch({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.startsWith("usage: orvane [--setup]\n")) << help.out.toStdString();
  EXPECT_TRUE(help.out.contains("--setup    open the setup assistant")) << help.out.toStdString();
  EXPECT_EQ(help.err, "");

  const Launched version = launch({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.out.startsWith("orvane ")) << version.out.toStdString();
  // One line end in all: the version stands alone, with no usage text after it.
  EXPECT_EQ(version.out.count('\n'), 1);
  EXPECT_EQ(version.err, "");
}

TEST(LaunchOptions, WithoutADesktopQtTakesItsOwnOptionsAndWhatIsLeftDecides) {
  struct Case {
    QStringList arguments;
    int status;
    QString out;  // its first line
    QString err;
  };
  // Serves twice: as the start of the output when help is asked for, and as the end of the error
  // text of each refusal.
  const QString usage = "usage: orvane [--setup]\n";
  // No display, no Wayland and no platform named: nothing here may need one.
  const QList<Case> cases{
      {{"--bogus"}, 2, "", "orvane: unknown option \"--bogus\"\n" + usage},
      {{"--help", "--bogus"}, 2, "", "orvane: unknown option \"--bogus\"\n" + usage},
      {{"stray"}, 2, "", "orvane: unexpected argument \"stray\"\n" + usage},
      {{"-h"}, 2, "", "orvane: unknown option \"-h\"\n" + usage},
      // What a session manager passes on restoring the application, and the like.
      {{"-session", "restored-1", "--version"}, 0, "orvane ", ""},
      {{"--style", "Fusion", "-qwindowgeometry", "640x480", "--help"}, 0, usage, ""},
      {{"-display", ":9999", "--help", "--setup"}, 2, "",
       "orvane: \"--help\" cannot be used with \"--setup\"\n" + usage},
      {{"-session", "restored-1", "somewhere"}, 2, "",
       "orvane: unexpected argument \"somewhere\"\n" + usage},
      // Qt leaves a last "-session" that has no value.
      {{"--version", "-session"}, 2, "",
       "orvane: unknown option \"-session\"\n" + usage},
      {{"-platform", "offscreen", "--bogus"}, 2, "", "orvane: unknown option \"--bogus\"\n" + usage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const Launched launched = launch(c.arguments);
    EXPECT_EQ(launched.status, c.status);
    // An empty text is compared exactly, because startsWith("") holds for any output and would let
    // stray text pass.
    if (c.out.isEmpty()) {
      EXPECT_EQ(launched.out, "");
    } else {
      EXPECT_TRUE(launched.out.startsWith(c.out)) << launched.out.toStdString();
    }
    EXPECT_EQ(launched.err, c.err);
  }
}

TEST(LaunchOptions, WhatQtLeavesOnceStartedHasTheLastSay) {
  // X11's plugin would take "-display", but the platform Qt starts is the
  // first of these, which leaves it.
  const Launched launched = launch({"-display", ":9999"}, "offscreen;xcb");
  // In the table above, a "-display" with its value is dropped without complaint and the refusal
  // names "--help". Here offscreen starts first and leaves the option in place, so it is refused
  // as unknown.
  EXPECT_EQ(launched.status, 2);
  EXPECT_EQ(launched.out, "");
  EXPECT_EQ(launched.err, "orvane: unknown option \"-display\"\nusage: orvane [--setup]\n");
}

}  // namespace
}  // namespace orvane
