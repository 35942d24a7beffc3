/*
 * Checks the small building blocks shared by the onboarding steps: the safety summary, the
 * repository and check labels and the frame around a step. Each is built alone, without a draft or
 * a host, laid out at a chosen size and then read back as texts, positions or colours. Where a
 * widget can be updated, the test changes an existing one, so what it showed before must not
 * linger.
 */
#include "app/ui/setup/onboarding_labels.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "app/ui/activity_indicator.h"
#include "app/ui/setup/onboarding_step_layout.h"
#include "app/ui/setup/setup_widgets.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/ui/setup/setup_view_checks.h"

namespace orvane {
namespace {

using testing::layOut;
using testing::shownTexts;

TEST(OnboardingSafetySummaryTest, NamesSixSettingsOnTwoLines) {
  // Starts with every switch unset and turns on just pushExisting, which is why its pull
  // fast-forward reads "Off".
  SafetySettings always;
  always.publish = PublishPolicy::Always;
  always.cleanup = CleanupPolicy::Auto;
  always.pushExisting = true;
  // Starts from the built-in values instead, so push and pull fast-forward stay "On" while the
  // other four settings are changed.
  SafetySettings off = SafetySettings::safe();
  off.publish = PublishPolicy::Off;
  off.cleanup = CleanupPolicy::Off;
  off.pushTags = true;
  off.pullRebase = true;
  struct Case {
    const char* name;
    SafetySettings safety;
    QStringList lines;
  } cases[] = {
      {"built in", SafetySettings::safe(),
       {"Push to existing destination: On · Pull fast-forward: On",
        "New branches: Ask each time · Tags: Off · Rebase: Off · Cleanup: Suggest"}},
      // An unset switch reads "Off" even where the built-in value is on.
      {"unset", SafetySettings(),
       {"Push to existing destination: Off · Pull fast-forward: Off",
        "New branches: Ask each time · Tags: Off · Rebase: Off · Cleanup: Suggest"}},
      {"always and automatic", always,
       {"Push to existing destination: On · Pull fast-forward: Off",
        "New branches: Always · Tags: Off · Rebase: Off · Cleanup: Automatic"}},
      {"off and on", off,
       {"Push to existing destination: On · Pull fast-forward: On",
        "New branches: Off · Tags: On · Rebase: On · Cleanup: Off"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OnboardingSafetySummary::lines(c.safety), c.lines);
    // Built with the built-in values first, so the texts below can only be right if setSafety()
    // replaces both lines.
    OnboardingSafetySummary summary(SafetySettings::safe());
    summary.setSafety(c.safety);
    layOut(summary, {700, 60});
    // The two labels, joined in order, must equal what lines() returns, so the widget and the
    // static function cannot drift apart.
    EXPECT_EQ(shownTexts(summary, "safetySummaryFirst") + shownTexts(summary, "safetySummarySecond"),
              c.lines);
  }
}

TEST(OnboardingStepLayoutTest, ShowsCounterTitleSubtitleAndEntries18Apart) {
  OnboardingStepLayout frame(7, "Keep your work safe", "");
  auto* first = new QLabel("first");
  auto* second = new QLabel("second");
  frame.addEntry(first);
  frame.addEntry(second);
  auto* next = setup::button("Next", "next");
  // The stretch takes up the free width, which pushes the button to the trailing edge checked
  // below.
  frame.footer()->addStretch();
  frame.footer()->addWidget(next);
  // Laid out at its smallest, where there is no spare height to hide a wrong distance.
  layOut(frame, frame.minimumSizeHint());
  EXPECT_EQ(frame.minimumSize(), QSize(660, 500));
  EXPECT_EQ(frame.sizeHint(), QSize(760, 600));
  // The frame does not check the number; the total is always 5.
  EXPECT_EQ(shownTexts(frame, "stepCounter"), QStringList{"Step 7 of 5"});
  EXPECT_EQ(shownTexts(frame, "stepTitle"), QStringList{"Keep your work safe"});
  const QLabel* subtitle = frame.findChild<QLabel*>("stepSubtitle");
  const QLabel* title = frame.findChild<QLabel*>("stepTitle");
  // An empty subtitle still takes its line and its spacing.
  EXPECT_GT(subtitle->height(), 0);
  // QRect::bottom() is the last row inside the rectangle, so one more has to come off to get the
  // gap: a bottom of 81 and a top of 100 leave 100 - 81 - 1 = 18.
  EXPECT_EQ(subtitle->geometry().top() - title->geometry().bottom() - 1, 18);
  EXPECT_EQ(first->geometry().top() - subtitle->geometry().bottom() - 1, 18);
  EXPECT_EQ(second->geometry().top() - first->geometry().bottom() - 1, 18);
  EXPECT_EQ(frame.findChild<QLabel*>("stepCounter")->geometry().topLeft(), QPoint(24, 24));
  // The forward button sits at the trailing edge of the footer, 20 in.
  EXPECT_EQ(next->mapTo(&frame, QPoint(next->width(), 0)).x(), frame.width() - 20);
  EXPECT_TRUE(testing::outsideTheirParents(frame).isEmpty());
}

TEST(OnboardingRepositoryLabelTest, APathWiderThanTheLabelWrapsAndStaysSelectable) {
  const QString path = "/home/ada/clients/northwind-traders/platform-services/internal-tools/"
                       "release-engineering/deployment-orchestration-service";
  QWidget window;
  auto* label = new OnboardingRepositoryLabel({"id", path, "deployment"}, &window);
  // The window has no layout, so the label is given its size by hand.
  label->setGeometry(0, 0, 300, 200);
  layOut(window, {300, 200});
  const auto* shown = label->findChild<setup::SelectableText*>("repositoryPath");
  EXPECT_EQ(shown->text(), path);
  EXPECT_TRUE(shown->textInteractionFlags() & Qt::TextSelectableByMouse);
  EXPECT_LE(shown->width(), 300);
  // The path needs at least three lines at this width; a label that asked for less height would be
  // cut off by its layout.
  EXPECT_GE(shown->heightForWidth(300), 3 * shown->fontMetrics().height());
  EXPECT_TRUE(testing::clippedLabels(window).isEmpty()) << testing::clippedLabels(window).join(", ").toStdString();
  // An existing label takes on another repository without being rebuilt.
  label->setRepository({"id", "/w/api", "api"});
  EXPECT_EQ(shownTexts(window, "repositoryName"), QStringList{"api"});
}

// One label goes through all the statuses, so the spinner has to stop again after "Checking…".
// Only a complete check leaves out "You can continue", since nothing is left to wait for.
TEST(OnboardingCheckLabelTest, CaptionsEachStatusWithASpinnerOnlyWhileChecking) {
  using Check = OnboardingCheckStatus;
  const std::pair<Check, QString> cases[] = {
      {Check::Pending, "Waiting to check · You can continue"},
      {Check::Checking, "Checking… · You can continue"},
      {Check::Incomplete, "Check incomplete · You can continue"},
      {Check::Complete, "Check complete"},
      {Check::Failed, "Check failed · You can continue"},
  };
  OnboardingCheckLabel label(Check::Pending);
  layOut(label, {500, 30});
  for (const auto& [status, text] : cases) {
    label.setStatus(status);
    EXPECT_EQ(shownTexts(label, "checkText"), QStringList{text});
    // findChild() also finds a hidden spinner, so the pointer is valid in every status and only
    // its visibility changes.
    EXPECT_EQ(label.findChild<ActivityIndicator*>()->isVisible(), status == Check::Checking);
  }
}

// Dimmed text has the least contrast to spare, so it is checked in light and dark, and both on the
// plain window and on a card, whose background differs.
TEST(OnboardingLabelsTest, DimmedTextsReadInBothAppearances) {
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark);
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->addWidget(new OnboardingRepositoryLabel({"id", "/w/api", "api"}));
    column->addWidget(new OnboardingSafetySummary(SafetySettings::safe()));
    column->addWidget(new OnboardingCheckLabel(OnboardingCheckStatus::Complete));
    auto* panel = new setup::RoundedPanel(setup::RoundedPanel::Fill::ControlBackground, "card");
    panel->column()->addWidget(new OnboardingRepositoryLabel({"id", "/w/web", "web"}));
    column->addWidget(panel);
    layOut(window, {600, 300}, dark);
    EXPECT_EQ(testing::unreadableLabels(window), QStringList());
    const QColor name = testing::inkOf(window.findChild<QLabel*>("repositoryName"));
    const QColor path = testing::inkOf(window.findChild<setup::SelectableText*>("repositoryPath"));
    // The path must really be drawn in another colour than the name. rgb() leaves out the alpha
    // value, so a difference in transparency alone would not count.
    EXPECT_NE(name.rgb(), path.rgb());
  }
}

}  // namespace
}  // namespace orvane
