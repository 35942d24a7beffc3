/*
 * Exercises AgreementView on top of a model started by ModelHarness. A test first arranges the
 * harness, with its stored acceptance, its EULA.md and the failures its store should report, and
 * only then calls `start` and builds the view, since the view shows what the model found on
 * starting. The checks read the child widgets by object name: the laid-out document, the error
 * label and the Agree button. Clicks and key presses then go through the view to the model and the
 * store, where their effect is checked.
 */
#include "app/ui/agreement/agreement_view.h"
#include "app/ui/view_style.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextList>

#include "tests/app/core/qt_printers.h"
#include "tests/app/ui/app_model_fixture.h"

namespace orvane {
namespace {

using testing::ModelHarness;

// Gives five blocks: title, date line, lower heading, paragraph and list item. The item is broken
// over two source lines to show that they are joined into one.
const QByteArray kAgreement =
    "# Terms\n\nLast updated: " + QByteArray(ModelHarness::kDate) +
    "\n\n## Use\n\nRead *this* with `care`.\n\n- one item that goes on\n  and on\n";

// The widgets belong to the view, so these pointers are good only while it lives.
struct ViewParts {
  QWidget* panel;
  QTextBrowser* document;
  QLabel* error;
  QPushButton* agree;
};

// The object names tie the tests to the view: findChild returns null for a name or type that no
// longer matches.
ViewParts parts(AgreementView& view) {
  return {view.findChild<QWidget*>("agreementPanel"),
          view.findChild<QTextBrowser*>("agreementDocument"),
          view.findChild<QLabel*>("agreementError"), view.findChild<QPushButton*>("agree")};
}

TEST(AgreementViewTest, LaysTheDocumentOutBlockByBlock) {
  ModelHarness harness;
  // Takes away the stored acceptance, so the gate is still open to agree and the button is
  // enabled.
  harness.agreement->accepted.reset();
  harness.resources.write("EULA.md", kAgreement);
  AgreementView view(harness.start());
  const ViewParts shown = parts(view);
  EXPECT_FALSE(shown.panel->isHidden());
  EXPECT_TRUE(shown.error->isHidden());
  EXPECT_TRUE(shown.agree->isEnabled());

  const QTextDocument& document = *shown.document->document();
  ASSERT_EQ(document.blockCount(), 5);
  const QFont body = view.font();
  QTextBlock block = document.begin();
  // The level-1 heading: bold title size, nothing above it.
  EXPECT_EQ(block.text(), "Terms");
  EXPECT_EQ(block.blockFormat().headingLevel(), 1);
  EXPECT_EQ(block.blockFormat().topMargin(), 0);
  EXPECT_TRUE(block.charFormat().font().bold());
  EXPECT_GT(block.charFormat().font().pointSizeF(), body.pointSizeF());
  block = block.next();  // the date line
  EXPECT_EQ(block.blockFormat().topMargin(), 12);
  block = block.next();
  // A lower heading: a bold headline of body size, 8 points lower.
  EXPECT_EQ(block.text(), "Use");
  EXPECT_EQ(block.blockFormat().headingLevel(), 2);
  // The 12 points that the date line has above it plus 8 more.
  EXPECT_EQ(block.blockFormat().topMargin(), 20);
  EXPECT_TRUE(block.charFormat().font().bold());
  EXPECT_EQ(block.charFormat().font().pointSizeF(), body.pointSizeF());
  block = block.next();
  EXPECT_EQ(block.text(), "Read this with care.");
  EXPECT_EQ(block.textList(), nullptr);
  block = block.next();
  // The list item is one block of a bulleted list, so wrapped lines keep to
  // the text's own column.
  EXPECT_EQ(block.text(), "one item that goes on and on");
  ASSERT_NE(block.textList(), nullptr);
  EXPECT_EQ(block.textList()->format().style(), QTextListFormat::ListDisc);
}

TEST(AgreementViewTest, InlineMarkdownIsStyled) {
  ModelHarness harness;
  harness.agreement->accepted.reset();
  harness.resources.write("EULA.md", kAgreement);
  AgreementView view(harness.start());
  // Blocks count from 0: title, date line, lower heading, then the paragraph with the inline marks
  // as number 3.
  const QTextBlock paragraph = parts(view).document->document()->findBlockByNumber(3);
  QStringList styled;
  // Each fragment is a stretch of text in one format. Plain stretches match neither test below and
  // add nothing, so the list holds exactly the two styled words.
  for (auto it = paragraph.begin(); !it.atEnd(); ++it) {
    const QTextCharFormat format = it.fragment().charFormat();
    if (format.fontItalic()) styled << "italic " + it.fragment().text();
    if (format.fontFixedPitch()) styled << "code " + it.fragment().text();
  }
  EXPECT_EQ(styled, QStringList({"italic this", "code care"}));
}

TEST(AgreementViewTest, ALongAgreementOpensAtItsTop) {
  ModelHarness harness;
  harness.agreement->accepted.reset();
  // The path then becomes ":/EULA.md", which Qt looks up among the compiled-in resources and not
  // on disk.
  harness.resourcesFolder = ":";  // the agreement built into the application
  AgreementView view(harness.start());
  view.resize(560, 480);
  view.show();
  const QScrollBar* bar = parts(view).document->verticalScrollBar();
  // Until the text is laid out the bar has no range, and a value of 0 would prove nothing. Waiting
  // for idle as well gives any late layout step the chance to move the view away from the top.
  testing::waitUntil([&] { return bar->maximum() > 0; }, "the laid-out agreement to scroll");
  testing::waitUntilIdle("the agreement's layout");
  EXPECT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), 0);
}

TEST(AgreementViewTest, WithNeitherDocumentNorErrorOnlyTheTextsAndControlsShow) {
  ModelHarness harness;
  harness.agreement.reset();  // no store: nothing is read
  AgreementView view(harness.start());
  const ViewParts shown = parts(view);
  EXPECT_TRUE(shown.panel->isHidden());
  EXPECT_TRUE(shown.error->isHidden());
  EXPECT_FALSE(shown.agree->isEnabled());
  EXPECT_EQ(view.findChild<QLabel*>("title")->text(), "Welcome to orvane");
  EXPECT_EQ(view.findChild<QLabel*>("instruction")->text(),
            "Read and agree to the End User License Agreement to continue.");
  EXPECT_TRUE(view.findChild<QLabel*>("viewOnline")->text().contains("View online"));
}

TEST(AgreementViewTest, ViewOnlineStaysEnabledAndOpensACopyOfTheBundledText) {
  // This build names no web page for the agreement.
  QTemporaryDir cache;
  // Remembers the caller's cache folder; the copy goes to the temporary one for the length of this
  // test and the old value is put back at the end.
  const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
  qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
  // The test's own resources folder, and the text built into the application.
  for (const bool builtIn : {false, true}) {
    SCOPED_TRACE(builtIn ? "built-in" : "folder");
    ModelHarness harness;
    harness.resources.write("EULA.md", kAgreement);
    if (builtIn) harness.resourcesFolder = ":";
    // Opened through the same folder the model reads from, so one comparison serves both the file
    // on disk and the built-in resource.
    QFile source(harness.resourcesFolder + "/EULA.md");
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QList<QUrl> opened;
    // Stands in for the desktop's opener: it records the address and reports success, so nothing
    // is launched.
    AgreementView view(harness.start(), [&](const QUrl& url) {
      opened.append(url);
      return true;
    });
    auto* online = view.findChild<QLabel*>("viewOnline");
    EXPECT_TRUE(online->isEnabled());
    EXPECT_TRUE(online->text().contains("<a href")) << online->text().toStdString();
    // Twice: the second copy replaces the first, read-only or not.
    emit online->linkActivated("#agreement");
    emit online->linkActivated("#agreement");
    // Asserted, not just expected, because the next lines index the second entry.
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[1], QUrl::fromLocalFile(cache.path() + "/Orvane/EULA.md"));
    QFile copy(opened[1].toLocalFile());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), source.readAll());
  }
  // qgetenv returns an empty value for a variable that is not set, so in that case it is removed
  // again, not set to nothing.
  if (savedCache.isEmpty()) {
    qunsetenv("XDG_CACHE_HOME");
  } else {
    qputenv("XDG_CACHE_HOME", savedCache);
  }
}

TEST(AgreementViewTest, AMissingAgreementShowsItsErrorAndKeepsAgreeDisabled) {
  ModelHarness harness;
  // Removed before `start`, so the model finds no agreement to read and has only an error to
  // offer.
  QFile::remove(harness.resources.path() + "/EULA.md");
  AgreementView view(harness.start());
  const ViewParts shown = parts(view);
  EXPECT_TRUE(shown.panel->isHidden());
  EXPECT_FALSE(shown.error->isHidden());
  EXPECT_EQ(shown.error->text(), "The bundled EULA.md is missing. Reinstall orvane.");
  // The views' red, chosen for the window behind it.
  EXPECT_EQ(shown.error->palette().color(QPalette::WindowText),
            errorColour(view.palette().color(QPalette::Window)));
  EXPECT_TRUE(shown.error->textInteractionFlags() & Qt::TextSelectableByMouse);
  EXPECT_FALSE(shown.agree->isEnabled());
}

TEST(AgreementViewTest, AgreeAcceptsAndAFailedSaveLeavesItEnabledWithTheError) {
  ModelHarness harness;
  harness.agreement->accepted.reset();
  // Loading still works, so the gate exists and Agree is enabled; only saving the acceptance
  // fails.
  harness.agreement->failSave = true;
  AppModel& model = harness.start();
  AgreementView view(model);
  const ViewParts shown = parts(view);

  shown.agree->click();
  EXPECT_FALSE(model.hasAcceptedAgreement());
  EXPECT_FALSE(shown.error->isHidden());
  EXPECT_EQ(shown.error->text(), model.agreementError().value_or(""));
  // Staying enabled is what allows a retry: the second click below goes to the same view and model
  // once saving works again.
  EXPECT_TRUE(shown.agree->isEnabled());

  harness.agreement->failSave = false;
  shown.agree->click();
  EXPECT_TRUE(model.hasAcceptedAgreement());
  // Success has to clear the message of the earlier failure as well as switch Agree off.
  EXPECT_TRUE(shown.error->isHidden());
  EXPECT_FALSE(shown.agree->isEnabled());
  EXPECT_TRUE(harness.settle());
}

TEST(AgreementViewTest, ReturnAgreesOnlyWhileAgreeIsEnabled) {
  ModelHarness harness;
  harness.agreement->accepted.reset();
  harness.agreement->failLoad = true;  // no gate: Agree disabled
  AgreementView refused(harness.start());
  // The key goes to the view and not to the button, so the view itself must pass Return on, and
  // only when Agree is enabled.
  QTest::keyClick(&refused, Qt::Key_Return);
  EXPECT_TRUE(harness.agreement->saves.isEmpty());

  // A second harness is needed because the first model was started without a gate and has nothing
  // to agree to.
  ModelHarness open;
  open.agreement->accepted.reset();
  AgreementView view(open.start());
  QTest::keyClick(&view, Qt::Key_Return);
  // Exactly one entry: a single Return saves the agreement's date once.
  EXPECT_EQ(open.agreement->saves, QStringList({ModelHarness::kDate}));
  EXPECT_TRUE(open.settle());
}

TEST(AgreementViewTest, QuitAsksTheHostToEndTheApplication) {
  ModelHarness harness;
  AgreementView view(harness.start());
  QSignalSpy quit(&view, &AgreementView::quitRequested);
  view.findChild<QPushButton*>("quit")->click();
  // The view only emits the signal, once per click; ending the application is left to whoever is
  // connected to it.
  EXPECT_EQ(quit.count(), 1);
  EXPECT_TRUE(harness.settle());
}

}  // namespace
}  // namespace orvane
