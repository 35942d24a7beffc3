// The engine reads config.json strictly: a configuration saved by the store
// with every key and every switch set must be accepted by a real engine run.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

#include "app/core/configuration_store.h"
#include "app/core/json_reader.h"
#include "app/core/scan_report.h"
#include "temporary_folder.h"

namespace orvane {
namespace {

// Runs git and the engine as real processes on three new repositories, with an environment of its
// own so that the user's git settings neither affect the result nor get changed.
class ConfigurationStoreEngineTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.ok());
    // The environment must be complete before the first run call, since each process gets a copy
    // of it. The new HOME makes "git config --global" write inside the temporary folder, and
    // removing XDG_CONFIG_HOME keeps git from reading a second user file elsewhere.
    environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", folder.path("home"));
    environment.insert("GIT_CONFIG_NOSYSTEM", "1");
    environment.remove("XDG_CONFIG_HOME");
    ASSERT_TRUE(QDir().mkpath(folder.path("home")));
    run("git", {"config", "--global", "user.name", "Orvane Test"});
    run("git", {"config", "--global", "user.email", "test@example.invalid"});
    for (const char* name : {"src/app", "src/lib", "src/old"}) {
      run("git", {"init", "-q", "-b", "main", folder.path(name)});
    }
  }

  /// Runs the program to its end; returns its output and sets `status`.
  QByteArray run(const QString& program, const QStringList& arguments, int* status = nullptr) {
    QProcess process;
    process.setProcessEnvironment(environment);
    // Error output is merged into the normal output so that a failed check can show what the
    // program complained about.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(60000);
    const QByteArray output = process.readAll();
    // A caller that passes `status` judges the result itself and gets -1 if the program crashed.
    // Without it, a nonzero exit code fails the test here.
    if (status) {
      *status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    } else {
      EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << output.toStdString();
    }
    return output;
  }

  TemporaryFolder folder;
  QProcessEnvironment environment;
};

// The values follow the order in which the fields are declared: publish is third, cleanup seventh,
// and `on` fills the other seven.
SafetySettings everySwitch(bool on, PublishPolicy publish, CleanupPolicy cleanup) {
  return SafetySettings{on, on, publish, on, on, on, cleanup, on, on};
}

TEST_F(ConfigurationStoreEngineTest, EngineAcceptsASavedConfigurationWithEveryKey) {
  const QString app = folder.path("src/app");
  Configuration configuration({folder.path("src")}, {app}, 300);
  configuration.excludedRepos = {folder.path("src/old")};
  // The defaults and the override for app differ in every switch, so the comparison below holds
  // only if the override wins throughout.
  configuration.safetyDefaults = everySwitch(false, PublishPolicy::Off, CleanupPolicy::Auto);
  configuration.repoSafety[app] = everySwitch(true, PublishPolicy::Always, CleanupPolicy::Off);
  // An override with no switch set is still an entry in the file, and the engine has to accept
  // that too.
  configuration.repoSafety[folder.path("src/lib")] = SafetySettings();
  configuration.repositoryOrder = {app, folder.path("src/lib")};
  // The test does not create the folders data/Orvane, so saving also depends on the store making
  // them.
  const ConfigurationStore store(folder.path("data/Orvane/config.json"));
  store.save(configuration);

  int status = 0;
  const QByteArray reply =
      run(QStringLiteral(ORVANE_ENGINE_PATH), {"scan", "--config", store.url()}, &status);
  ASSERT_EQ(status, 0) << reply.toStdString();
  const ScanReport report = ScanReport::fromJson(JsonReader(parseJson(reply)));
  EXPECT_TRUE(report.errors.isEmpty());
  QStringList names;
  for (const Repository& repository : report.repositories) {
    names << repository.name;
    if (repository.name == "app") {
      EXPECT_TRUE(repository.production);
      EXPECT_EQ(repository.safety, configuration.repoSafety[app]);
    }
  }
  EXPECT_EQ(names, QStringList({"app", "lib"}));  // "old" is excluded
}

}  // namespace
}  // namespace orvane
