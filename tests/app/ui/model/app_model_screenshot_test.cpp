/*
 * Builds an AppModel from a screenshot fixture and checks that it only shows that state. The first
 * test reads the properties right after construction, once idle and once refreshing; the second
 * sends the requests a user could make and watches the change signals for 300ms.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include "app/core/presentation/menu_screenshot_fixture.h"
#include "app/ui/model/app_model.h"
#include "tests/app/core/patience.h"
#include "tests/app/core/qt_printers.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;

// Returns a copy. An unknown name throws, which fails the test at once instead of letting it go on
// with the wrong state.
MenuScreenshotFixture fixture(const QString& filename) {
  for (const MenuScreenshotFixture& candidate : MenuScreenshotFixture::all()) {
    if (candidate.filename() == filename) return candidate;
  }
  throw std::logic_error("no such fixture");
}

TEST(AppModelScreenshotTest, TakesTheFixturesStateAndStartsNothing) {
  for (const bool refreshing : {false, true}) {
    SCOPED_TRACE(refreshing);
    // The repositories come from the fixture at index 4 while the refresh flag is set by hand, so
    // both rounds run over the same data. The counts of 1 commit and 3 menu entries below depend
    // on that index.
    const MenuScreenshotFixture sample(MenuScreenshotFixture::all()[4].repositories, true,
                                       refreshing);
    AppModel model(sample);
    EXPECT_EQ(model.repositories(), sample.repositories);
    EXPECT_EQ(model.isBusy(), refreshing);
    EXPECT_EQ(model.isRefreshing(), refreshing);
    EXPECT_FALSE(model.isStale());
    EXPECT_FALSE(model.actionsBlocked());
    EXPECT_EQ(model.lastScan(), MenuScreenshotFixture::fixedLastScan());
    EXPECT_EQ(model.totalCommits(), 1);
    EXPECT_EQ(model.menuRepositories().size(), 3);

    EXPECT_FALSE(model.hasAcceptedAgreement());
    EXPECT_FALSE(model.agreementGate().has_value());
    EXPECT_FALSE(model.agreementDocument().has_value());
    EXPECT_FALSE(model.canAcceptAgreement());
    EXPECT_FALSE(model.configurationLoaded());
    EXPECT_EQ(model.configuration(), Configuration({}, {}, 60));
    EXPECT_EQ(model.errorMessage(), std::nullopt);
    // The footer's check is drawn enabled, with nothing behind it.
    EXPECT_TRUE(model.updater()->canCheckForUpdates());
    EXPECT_EQ(model.updater()->controller(), nullptr);
  }
}

TEST(AppModelScreenshotTest, StaysInertWhenAskedToWork) {
  AppModel model(fixture("menu-3-light-idle.png"));
  // Both spies are attached before the first request, so a signal sent from inside a call is
  // counted too.
  QSignalSpy busy(&model, &AppModel::isBusyChanged);
  QSignalSpy prompts(&model, &AppModel::actionPromptChanged);
  model.rescan();
  for (const Repository& repository : model.repositories()) model.activate(repository);
  model.request(QStringLiteral("push"), model.repositories().first());
  model.acceptAgreement();
  // Whatever the requests started would have begun well within this.
  EXPECT_TRUE(testing::holdsFor([&] { return busy.count() == 0 && prompts.count() == 0; },
                                "the model to stay idle", 300ms));
  EXPECT_EQ(busy.count(), 0);
  EXPECT_EQ(prompts.count(), 0);
  EXPECT_FALSE(model.isBusy());
  EXPECT_FALSE(model.hasAcceptedAgreement());
  EXPECT_TRUE(model.actionErrors().isEmpty());
  // The fixture is looked up afresh, so the comparison does not rest on anything the model was
  // handed.
  EXPECT_EQ(model.repositories(), fixture("menu-3-light-idle.png").repositories);
}

}  // namespace
}  // namespace orvane
