/*
 * Runs the setup assistant against an application object built on a model harness, and checks when
 * its window appears and when it goes. The window opens and closes without a direct call from the
 * test, so each test changes the model or clicks a button, then waits for window() to turn
 * non-null or null before it looks further.
 */
#include "app/ui/setup/setup_assistant.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include "app/ui/application/orvane_app.h"
#include "app/ui/setup/onboarding_coordinator.h"
#include "app/ui/setup/onboarding_window.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/ui/app_model_fixture.h"

namespace orvane {
namespace {

using testing::ModelHarness;
using testing::waitUntil;

struct AssistantHarness {
  explicit AssistantHarness(bool accepted) {
    // Cleared before the app is built from the model's services, so the app starts without an
    // acceptance.
    if (!accepted) model.agreement->accepted.reset();
    app = std::make_unique<OrvaneApp>(model.services(), std::make_unique<NullTrayIcon>(true),
                                      [] {});
    assistant = std::make_unique<SetupAssistant>(*app, model.presenter);
  }
  ~AssistantHarness() {
    // This runs before any member is destroyed, so the app is still there to be polled. The
    // members then go in reverse order: the assistant, the app it was given, and last the model.
    testing::waitQuietly([this] { return !app->model().isBusy(); }, "the model to settle");
  }

  ModelHarness model;
  std::unique_ptr<OrvaneApp> app;
  std::unique_ptr<SetupAssistant> assistant;
};

TEST(SetupAssistantTest, OpensOnlyOnceTheAgreementIsAccepted) {
  AssistantHarness harness(false);
  EXPECT_EQ(harness.assistant->window(), nullptr);
  harness.app->model().acceptAgreement();
  ASSERT_TRUE(waitUntil([&] { return harness.assistant->window(); }, "the setup window"));
  QWidget* window = harness.assistant->window();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), "orvane Setup");
  EXPECT_GE(window->minimumWidth(), 660);
  EXPECT_GE(window->minimumHeight(), 500);
  EXPECT_GE(window->width(), 660);
  EXPECT_GE(window->height(), 500);
}

TEST(SetupAssistantTest, ClosingTheWindowEndsTheSetupForGood) {
  AssistantHarness harness(true);
  ASSERT_TRUE(waitUntil([&] { return harness.assistant->window(); }, "the setup window"));
  QWidget* window = harness.assistant->window();
  EXPECT_TRUE(window->grab().save(harness.model.engine.folder.filePath("setup-window.png")));
  window->findChild<QPushButton*>("cancelSetup")->click();
  ASSERT_TRUE(waitUntil([&] { return !harness.assistant->window(); }, "the window to go"));
  EXPECT_EQ(harness.assistant->coordinator(), nullptr);
  // The tray application goes on; the setup does not come back.
  emit harness.app->model().configurationLoadedChanged();
  EXPECT_EQ(harness.assistant->window(), nullptr);
}

}  // namespace
}  // namespace orvane
