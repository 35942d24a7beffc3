// The engine reads config.json strictly: a configuration saved by the store
// with every key and every switch set must be accepted by a real engine run,
// and both readers must give one file one meaning.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

#include "app/core/configuration/configuration_store.h"
#include "app/core/foundation/json_reader.h"
#include "app/core/scan/scan_report.h"
#include "tests/app/core/patience.h"
#include "tests/app/core/temporary_folder.h"

namespace orvane {
namespace {

// Gives each test three new repositories, app, lib and old, under src in a temporary folder, and
// an environment for the programs it starts. HOME points into that folder, XDG_CONFIG_HOME is
// removed and the system settings are switched off, so the machine's own git settings neither
// affect a test nor get changed by it.
class ConfigurationStoreEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.ok());
    environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", folder.path("home"));
    environment.insert("GIT_CONFIG_NOSYSTEM", "1");
    environment.remove("XDG_CONFIG_HOME");
    ASSERT_TRUE(QDir().mkpath(folder.path("home")));
    // Writes the global settings into the temporary home, so the environment and that folder must
    // be in place before this call.
    run("git", {"config", "--global", "user.name", "Orvane Test"});
    run("git", {"config", "--global", "user.email", "test@example.invalid"});
    for (const char* name : {"src/app", "src/lib", "src/old"}) {
      // Creates the missing parent folders as well, and names the first branch so that it does not
      // depend on git's default.
      run("git", {"init", "-q", "-b", "main", folder.path(name)});
    }
  }

  /// Runs the program to its end; returns its output and sets `status`.
  QByteArray run(const QString& program, const QStringList& arguments, int* status = nullptr) {
    QProcess process;
    process.setProcessEnvironment(environment);
    // Error output lands in the same buffer as normal output, so callers find the engine's error
    // text in the returned bytes whichever channel it used.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(int(testing::patience().count()))) << program.toStdString() << " did not end";
    const QByteArray output = process.readAll();
    // A caller that passes status judges the exit itself. A crash becomes -1, because exitCode
    // means nothing after one. Without status, a nonzero exit fails the test.
    if (status) {
      *status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    } else {
      EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << output.toStdString();
    }
    return output;
  }

  /// The engine's effective settings of "app" as its scan reports them, or
  /// the engine's error text.
  std::string engineSafetyOfApp(const QString& config) {
    int status = 0;
    const QByteArray reply = run(QStringLiteral(ORVANE_ENGINE_PATH), {"scan", "--config", config}, &status);
    // The prefix marks a refusal, so it cannot be mistaken for settings, which are a JSON object.
    if (status != 0) return "error: " + reply.toStdString();
    const nlohmann::json document = parseJson(reply);
    for (const nlohmann::json& entry : document.at("repositories")) {
      // dump writes compact JSON with its keys sorted, which makes the settings comparable as
      // plain text.
      if (entry.at("name") == "app") return entry.at("safety").dump();
    }
    // Matches no expected settings, so a scan that misses the repository fails with the whole
    // reply in view.
    return "no app in " + reply.toStdString();
  }

  TemporaryFolder folder;
  QProcessEnvironment environment;
};

// Sets all seven switches to one value and both policies to the given ones. The values are matched
// by position, so their order must follow SafetySettings.
SafetySettings everySwitch(bool on, PublishPolicy publish, CleanupPolicy cleanup) {
  return SafetySettings{on, on, publish, on, on, on, cleanup, on, on};
}

TEST_F(ConfigurationStoreEngineTest, EngineAcceptsASavedConfigurationWithEveryKey) {
  const QString app = folder.path("src/app");
  Configuration configuration({folder.path("src")}, {app}, 300);
  configuration.excludedRepos = {folder.path("src/old")};
  // The defaults differ from the entry for app in all nine values. If the engine ignored that
  // entry or mixed the two, the comparison of safety below would fail.
  configuration.safetyDefaults = everySwitch(false, PublishPolicy::Off, CleanupPolicy::Auto);
  configuration.repoSafety[app] = everySwitch(true, PublishPolicy::Always, CleanupPolicy::Off);
  // An entry with no switch set must also be accepted by the engine.
  configuration.repoSafety[folder.path("src/lib")] = SafetySettings();
  configuration.repositoryOrder = {app, folder.path("src/lib")};
  const ConfigurationStore store(folder.path("data/Orvane/config.json"));
  store.save(configuration);

  int status = 0;
  const QByteArray reply =
      run(QStringLiteral(ORVANE_ENGINE_PATH), {"scan", "--config", store.url()}, &status);
  ASSERT_EQ(status, 0) << reply.toStdString();
  // Reads the reply with the application's own decoder, so the test also covers the format of the
  // scan report.
  const ScanReport report = ScanReport::fromJson(JsonReader(parseJson(reply)));
  EXPECT_TRUE(report.errors.isEmpty());
  QStringList names;
  for (const Repository& repository : report.repositories) {
    names << repository.name;
    if (repository.name == "app") {
      EXPECT_TRUE(repository.production);
      // The entry sets every value, so the effective settings equal it and nothing from the
      // defaults shows through.
      EXPECT_EQ(repository.safety, configuration.repoSafety[app]);
    }
  }
  EXPECT_EQ(names, QStringList({"app", "lib"}));  // "old" is excluded
}

// Lets the engine read a file, has the store load and save it, and lets the engine read the
// result. Equal settings both times mean the store understood the file as the engine did. For
// example, push_tags in a first safety_defaults followed by pull_ff in a second must leave only
// pull_ff; a store that merged the two would write push_tags back and change the engine's answer.
TEST_F(ConfigurationStoreEngineTest, BothReadersGiveOneFileOneMeaningBeforeAndAfterASave) {
  using namespace std::string_literals;
  // The paths go into the JSON text without escaping, so they must hold no quotation mark or
  // backslash.
  const std::string src = folder.path("src").toStdString();
  const std::string app = folder.path("src/app").toStdString();
  const std::string head = "{\"watched_folders\": [\"" + src + "\"], ";
  // What the engine reports when the file leaves no switch set: the two policies with their
  // default values, and no entry for the other switches.
  const std::string fromDefaults = R"({"publish":"ask","cleanup":"suggest"})";
  const struct {
    // A std::string keeps its length, so the case with a NUL byte is not cut short there. Its
    // literal needs the s suffix for the same reason.
    std::string file;
    std::string engineSafety;  // of "app"; empty when both readers refuse the file
  } cases[] = {
      // A repeated key: the later value replaces the earlier one whole.
      {head + R"("safety_defaults": {"push_existing": false}, "safety_defaults": {}})", fromDefaults},
      {head + R"("safety_defaults": {"push_existing": false}, "safety_defaults": null})", fromDefaults},
      {head + R"("safety_defaults": {"push_existing": false, "push_existing": null}})", fromDefaults},
      {head + R"("safety_defaults": {"push_tags": true}, "safety_defaults": {"pull_ff": false}})",
       R"({"pull_ff":false,"publish":"ask","cleanup":"suggest"})"},
      {head + R"("repo_safety": {")" + app + R"(": {"pull_rebase": true}}, "repo_safety": {}})", fromDefaults},
      {head + R"("repo_safety": {")" + app + R"(": {"cleanup": "off"}, ")" + app +
           R"(": {"publish": "off"}}})",
       R"({"publish":"off","cleanup":"suggest"})"},
      // A key in another letter case: refused by both.
      {head + R"("Safety_Defaults": {"push_existing": false}})", ""},
      {head + R"("safety_defaults": {"push_existing": false, "PUSH_EXISTING": null}})", ""},
      {head + R"("repo_safety": {")" + app + R"(": {"Publish": "off"}}})", ""},
      // A NUL byte: refused by both, wherever it is.
      {head + "\"interval_seconds\": 60}\0{\"safety_defaults\": []}"s, ""},
  };
  const ConfigurationStore store(folder.path("config.json"));
  for (const auto& c : cases) {
    QFile file(store.url());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Passes the size explicitly, because a plain char pointer would end at the NUL byte.
    file.write(c.file.data(), qsizetype(c.file.size()));
    // Closing writes out the buffered bytes before the engine, a separate process, opens the file.
    file.close();
    const std::string before = engineSafetyOfApp(store.url());
    if (c.engineSafety.empty()) {
      // A refused file ends its case here, as there is nothing loaded to save. The prefix shows
      // that the engine failed on reading the configuration and not at a later step.
      EXPECT_TRUE(before.starts_with("error: {\"error\":\"read config: ")) << c.file << "\n" << before;
      EXPECT_THROW(store.load(), DecodingError) << c.file;
      continue;
    }
    // Parsing and dumping brings the text into sorted form: {"publish":"ask","cleanup":"suggest"}
    // becomes {"cleanup":"suggest","publish":"ask"}.
    const std::string expected = nlohmann::json::parse(c.engineSafety).dump();  // keys sorted as below
    EXPECT_EQ(before, expected) << c.file;
    store.save(store.load());
    EXPECT_EQ(engineSafetyOfApp(store.url()), expected) << "after a save of " << c.file;
  }
}

}  // namespace
}  // namespace orvane
