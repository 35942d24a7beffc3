/*
 * Checks what AppModel does by itself when it starts. With an accepted agreement and a usable
 * configuration it loads or writes the configuration and begins the first refresh before start()
 * returns; if either is lacking, no engine run takes place. The window for an agreement not yet
 * accepted is opened by a task on a later turn of the event loop, so tests wait for the
 * presenter's calls before reading them. Faults are arranged on the harness before start(), which
 * builds the model.
 */
#include "app/ui/model/app_model.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>

#include "app/core/agreement/agreement_gate.h"
#include "app/core/configuration/configuration_store.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/ui/app_model_fixture.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using testing::holdsFor;
using testing::ModelHarness;
using testing::scanEntry;
using testing::scanReport;

/// The model's start-up task, on a later turn, opens the agreement's window.
void waitForTheAgreementWindow(const ModelHarness& harness) {
  testing::waitUntil([&] { return !harness.presenter->calls.isEmpty(); },
                     "the start-up task to open the agreement's window");
}

// Taken from the failure type itself, so the expectations follow its wording.
const QString kStoreFailure = AgreementStoreFailure().message();

TEST(AppModelStartTest, FirstStartWritesTheDefaultConfigurationBeforeTheFirstRefresh) {
  ModelHarness harness;
  AppModel& model = harness.start();
  // These checks run before the event loop turns, so they cover what construction does on its own:
  // the configuration is in place and the refresh is under way.
  EXPECT_TRUE(model.hasAcceptedAgreement());
  EXPECT_TRUE(model.configurationLoaded());
  EXPECT_TRUE(model.isBusy());
  EXPECT_TRUE(model.isRefreshing());
  EXPECT_EQ(model.configuration(), Configuration({}, {}, 60));
  ASSERT_TRUE(harness.settle());

  EXPECT_EQ(ConfigurationStore(harness.engine.configPath).load(), Configuration({}, {}, 60));
  // The engine read the written file on its first run.
  EXPECT_EQ(harness.engine.folder.read("config-seen"),
            harness.engine.folder.read("config.json"));
  EXPECT_EQ(harness.scans(), 1);
  EXPECT_EQ(harness.timer->starts, QList<qint64>({60}));
  EXPECT_EQ(harness.updates->starts, 1);
  EXPECT_FALSE(model.isStale());
  EXPECT_TRUE(model.lastScan().has_value());
  // The start-up task runs on the turn after construction; well past it, still no window.
  EXPECT_TRUE(holdsFor([&] { return harness.presenter->calls.isEmpty(); }, "no window to open", 200ms));
}

TEST(AppModelStartTest, UnacceptedAgreementOpensOnlyItsWindowAfterConstruction) {
  ModelHarness harness;
  // What is stored is the date of the accepted agreement. This one differs from the document's
  // kDate, so it does not count as acceptance.
  harness.agreement->accepted = "1 January 2020";  // an older version was accepted
  AppModel& model = harness.start();
  EXPECT_TRUE(harness.presenter->calls.isEmpty());  // not from inside the constructor
  waitForTheAgreementWindow(harness);
  EXPECT_EQ(harness.presenter->calls, QStringList({"open agreement", "activate"}));
  EXPECT_FALSE(model.hasAcceptedAgreement());
  EXPECT_TRUE(model.canAcceptAgreement());
  ASSERT_TRUE(model.agreementDocument().has_value());
  EXPECT_EQ(model.agreementDocument()->lastUpdated(), ModelHarness::kDate);

  // Before acceptance a rescan is ignored. The checks below also show that waiting for the window
  // wrote no configuration and started neither the timer, the updates nor the engine.
  model.rescan();
  EXPECT_FALSE(model.isBusy());
  EXPECT_FALSE(model.configurationLoaded());
  EXPECT_FALSE(harness.engine.folder.exists("config.json"));
  EXPECT_TRUE(harness.timer->starts.isEmpty());
  EXPECT_EQ(harness.updates->starts, 0);
  EXPECT_EQ(harness.engine.runs(), 0);
}

TEST(AppModelStartTest, AModelGoneBeforeItsStartUpTaskRunsOpensNoWindow) {
  ModelHarness harness;
  harness.agreement->accepted.reset();
  harness.start();
  // The event loop has not turned since start(), so the start-up task is still pending when the
  // model is destroyed and must not act on it afterwards.
  harness.model.reset();
  // Well past the turn the start-up task was posted for.
  EXPECT_TRUE(holdsFor([&] { return harness.presenter->calls.isEmpty(); }, "no window to open", 200ms));
}

TEST(AppModelStartTest, ReadsTheAgreementBuiltIntoTheApplication) {
  ModelHarness harness;
  // The path ":" is the root of Qt's resource system, so the document compiled into the program is
  // read instead of the harness's file. The date is only required not to be empty, so a new
  // edition of the text does not break the test.
  harness.resourcesFolder = ":";
  AppModel& model = harness.start();
  EXPECT_EQ(model.agreementError(), std::nullopt);
  ASSERT_TRUE(model.agreementDocument().has_value());
  EXPECT_FALSE(model.agreementDocument()->lastUpdated().isEmpty());
}

TEST(AppModelStartTest, ShowingTheAgreementAgainOnlyFrontsItsWindow) {
  ModelHarness harness;
  harness.agreement->accepted.reset();
  AppModel& model = harness.start();
  waitForTheAgreementWindow(harness);
  // The window is still open, so it is brought to the front instead of being opened a second time.
  model.showAgreement();
  EXPECT_EQ(harness.presenter->calls,
            QStringList({"open agreement", "activate", "front agreement", "activate"}));
}

TEST(AppModelStartTest, AcceptingClosesTheWindowClearsTheErrorAndStartsOnce) {
  ModelHarness harness;
  harness.agreement->accepted.reset();
  harness.agreement->failSave = true;
  AppModel& model = harness.start();
  waitForTheAgreementWindow(harness);

  model.acceptAgreement();  // the store refuses: still unaccepted, window open
  EXPECT_EQ(model.agreementError(), kStoreFailure);
  EXPECT_FALSE(model.hasAcceptedAgreement());
  EXPECT_TRUE(model.canAcceptAgreement());
  EXPECT_EQ(harness.presenter->calls, QStringList({"open agreement", "activate"}));

  model.rescan();  // refused outright: no follow-up is remembered either

  harness.agreement->failSave = false;
  QSignalSpy accepted(&model, &AppModel::hasAcceptedAgreementChanged);
  model.acceptAgreement();
  model.acceptAgreement();  // a second press does nothing
  EXPECT_EQ(accepted.count(), 1);
  EXPECT_TRUE(model.hasAcceptedAgreement());
  EXPECT_TRUE(model.agreementGate()->isAccepted());
  EXPECT_FALSE(model.canAcceptAgreement());
  EXPECT_EQ(model.agreementError(), std::nullopt);
  // A single entry: the refused attempt left none and the second press added none. What is saved
  // is the document's date, which later starts compare with.
  EXPECT_EQ(harness.agreement->saves, QStringList({ModelHarness::kDate}));
  EXPECT_EQ(harness.presenter->calls,
            QStringList({"open agreement", "activate", "close agreement"}));
  EXPECT_TRUE(model.configurationLoaded());
  ASSERT_TRUE(harness.settle());
  // One scan, so neither the rescan before acceptance nor the second press led to another.
  EXPECT_EQ(harness.scans(), 1);
  EXPECT_EQ(harness.timer->starts, QList<qint64>({60}));
  EXPECT_EQ(harness.updates->starts, 1);

  // The window is gone, so the menu's button makes a new one.
  model.showAgreement();
  // Skips the three calls already checked above.
  EXPECT_EQ(harness.presenter->calls.mid(3), QStringList({"open agreement", "activate"}));
}

struct AgreementFailureCase {
  const char* name;
  std::function<void(ModelHarness&)> arrange;
  QString error;
  // True when the document itself was read and only the store failed: the text can be shown, but
  // not agreed to.
  bool documentShown;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name. Without it a
// failure would show the struct as raw bytes.
void PrintTo(const AgreementFailureCase& test, std::ostream* out) { *out << test.name; }

class AgreementFailureTest : public ::testing::TestWithParam<AgreementFailureCase> {};

TEST_P(AgreementFailureTest, ShowsTheErrorAndKeepsAgreeDisabled) {
  ModelHarness harness;
  GetParam().arrange(harness);
  AppModel& model = harness.start();
  waitForTheAgreementWindow(harness);
  EXPECT_EQ(model.agreementError(), GetParam().error);
  EXPECT_EQ(model.agreementDocument().has_value(), GetParam().documentShown);
  // Without a gate there is nothing to accept, so the call to acceptAgreement() below changes
  // nothing and the engine does not run.
  EXPECT_FALSE(model.agreementGate().has_value());
  EXPECT_FALSE(model.hasAcceptedAgreement());
  EXPECT_FALSE(model.canAcceptAgreement());
  EXPECT_EQ(harness.presenter->calls, QStringList({"open agreement", "activate"}));
  model.acceptAgreement();
  EXPECT_FALSE(model.hasAcceptedAgreement());
  EXPECT_EQ(harness.engine.runs(), 0);
}

const QString kMissing = "The bundled EULA.md is missing. Reinstall orvane.";

INSTANTIATE_TEST_SUITE_P(
    Cases, AgreementFailureTest,
    ::testing::Values(
        AgreementFailureCase{"NoResourcesFolder",
                             [](ModelHarness& h) { h.resourcesFolder.clear(); }, kMissing, false},
        AgreementFailureCase{"NoAgreementFile",
                             [](ModelHarness& h) { QFile::remove(h.resources.filePath("EULA.md")); },
                             kMissing, false},
        AgreementFailureCase{"AgreementIsAFolder",
                             [](ModelHarness& h) {
                               // The file has to go first, because mkpath() cannot make a folder
                               // where a file of that name stands.
                               QFile::remove(h.resources.filePath("EULA.md"));
                               QDir().mkpath(h.resources.filePath("EULA.md"));
                             },
                             kMissing, false},
        AgreementFailureCase{"NotUtf8",
                             [](ModelHarness& h) {
                               // The byte 0xff never occurs in UTF-8. The date line before it is
                               // well formed, so it is the decoding that fails and not the search
                               // for the date.
                               h.resources.write("EULA.md", "Last updated: 1 March 2026\n\xff\n");
                             },
                             "The bundled EULA.md is not UTF-8 text.", false},
        AgreementFailureCase{"NoDate",
                             [](ModelHarness& h) { h.resources.write("EULA.md", "# Terms\n"); },
                             "The bundled EULA is missing its Last updated date. Reinstall Orvane.",
                             false},
        AgreementFailureCase{"StoreUnreadable",
                             [](ModelHarness& h) { h.agreement->failLoad = true; }, kStoreFailure,
                             true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AppModelStartTest, UnreadableOrUnwritableConfigurationStopsStartUp) {
  struct Case {
    QByteArray name;
    std::function<QString(ModelHarness&)> arrange;  // gives the message expected
    AppModel::ConfigurationFault fault;
  };
  const QList<Case> cases{
      {"broken file",
       [](ModelHarness& h) {
         // Well-formed JSON with a value out of range, so the message comes from the check of the
         // value and not from the parser.
         h.engine.folder.write("config.json", "{\"interval_seconds\": -3}");
         return "The configuration file " + h.configPath +
                " could not be read: interval_seconds must be positive";
       },
       AppModel::ConfigurationFault::Unreadable},
      {"default not writable",
       [](ModelHarness& h) {
         // A name that fits, but whose temporary sibling's name does not.
         h.configPath = h.engine.folder.filePath(QString(250, 'c'));
         // File names are commonly limited to 255 bytes. The 250 here fit, but the temporary
         // file's longer name goes over, so creating it fails before anything is written.
         return "Could not create a temporary file in " + h.engine.folder.path() +
                ": File name too long";
       },
       AppModel::ConfigurationFault::Uncreatable},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name.constData());
    ModelHarness harness;
    // The expected message contains paths that exist only once the harness does, so arrange() both
    // sets up the fault and returns the text.
    const QString expected = test.arrange(harness);
    AppModel& model = harness.start();
    EXPECT_EQ(model.errorMessage(), expected);
    EXPECT_EQ(model.configuration(), Configuration({}, {}, 60));
    // The agreement stays accepted, so the rescan() below is refused because of the configuration
    // alone.
    EXPECT_TRUE(model.hasAcceptedAgreement());
    EXPECT_FALSE(model.configurationLoaded());
    EXPECT_EQ(model.configurationFault(), test.fault);
    EXPECT_FALSE(model.isBusy());
    EXPECT_TRUE(harness.timer->starts.isEmpty());
    model.rescan();
    EXPECT_FALSE(model.isBusy());
    EXPECT_EQ(harness.engine.runs(), 0);
  }
}

}  // namespace
}  // namespace orvane
