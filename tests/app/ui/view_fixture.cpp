#include "tests/app/ui/view_fixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>

#include "app/core/configuration/configuration_store.h"
#include "app/ui/eliding_label.h"
#include "app/ui/wrapping_text.h"

namespace orvane::testing {

QByteArray row(const QByteArray& path, const nlohmann::json& changes, const QByteArray& branch,
               const QByteArray& repoPath) {
  // Without a repoPath the entry names its own path as the repository's.
  nlohmann::json entry = nlohmann::json::parse(
      scanEntry(path, repoPath.isEmpty() ? path : repoPath, branch).toStdString());
  // update() replaces whole top-level members and does not merge nested ones: {"a":{"x":1}} laid
  // over {"a":{"x":0,"y":2}} leaves {"a":{"x":1}}. It throws on anything but an object, so other
  // values, such as null, change nothing.
  if (changes.is_object()) entry.update(changes);
  return QByteArray::fromStdString(entry.dump());
}

// The files, the token and the flag all follow `dirty`, so a test cannot get a candidate whose
// members contradict each other.
nlohmann::json candidate(const QString& path, const QString& branch, bool dirty) {
  return {{"path", path.toStdString()},
          {"branch", branch.toStdString()},
          {"name", "r"},
          {"files", dirty ? nlohmann::json::array({"notes.txt", "build/out.o"})
                          : nlohmann::json::array()},
          {"token", dirty ? "tok" : ""},
          {"dirty", dirty}};
}

ViewWorld::ViewWorld(const QByteArrayList& rows, const nlohmann::json& candidates,
                     const Configuration& stored, const QByteArray& errors) {
  ConfigurationStore(harness.configPath).save(stored);
  // Both answers are set before start(), because the first refresh already asks for them.
  harness.answer("cleanup-list", 1, QByteArray::fromStdString(candidates.dump()) + "\n");
  scans(rows, errors);
  harness.start();
  // EXPECT rather than ASSERT, as a fatal assertion returns from its function in a way a
  // constructor does not allow. A model that never settles fails the test, which still runs on.
  EXPECT_TRUE(harness.settle());
}

void ViewWorld::scans(const QByteArrayList& rows, const QByteArray& errors) const {
  harness.scanAnswers(scanReport(rows, errors));
}

QByteArray discovered(const QByteArray& path, const QByteArray& name) {
  // The path serves as repo_path too. dump() throws on text that is not UTF-8, so names with
  // broken bytes cannot be made this way.
  const nlohmann::json line = {
      {"repository", {{"path", path.toStdString()}, {"repo_path", path.toStdString()},
                      {"name", name.toStdString()}}}};
  return QByteArray::fromStdString(line.dump()) + "\n";
}

QByteArray searchIssue(const QByteArray& path, const QByteArray& error) {
  const nlohmann::json line = {
      {"issue", {{"path", path.toStdString()}, {"error", error.toStdString()}}}};
  return QByteArray::fromStdString(line.dump()) + "\n";
}

QByteArray longSearch(const QByteArray& folder) {
  const QByteArray deep =
      folder + "/internal-tools/release-engineering/artifact-signing-and-notarisation-service";
  const QByteArray unreadable = folder + "/archive/2019-quarterly-reports-and-old-migration-scripts";
  // Each piece ends in its own newline, so joining them gives three whole lines, to which search()
  // can add the done line.
  return discovered(deep, "artifact-signing-and-notarisation-service") +
         discovered(folder + "/web", "web") +
         searchIssue(unreadable, "open " + unreadable + ": permission denied");
}

void search(ModelHarness& harness, const QStringList& folders, const QByteArray& lines) {
  harness.engine.reply("discover", lines + "{\"done\":true}\n");
  harness.engine.steps("discover", "out discover\n");
  harness.model->addFolders(false);
  // Plays the user's choice by calling the callback the presenter kept. addFolders() must have
  // asked by now, since last() needs an entry.
  harness.presenter->folderChoices.last()(folders);
  // Looks up the last selection anew at each check instead of holding on to one from before the
  // wait.
  waitUntil([&] { return !harness.model->repositorySelections().last().isSearching; },
            "the folder search to end");
}

bool isText(const QWidget* widget) {
  // Null counts as no text, since qobject_cast gives null for null.
  return qobject_cast<const QLabel*>(widget) || qobject_cast<const SelectableText*>(widget);
}

QString textOf(const QWidget* widget) {
  if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (const auto* text = qobject_cast<const SelectableText*>(widget)) return text->text();
  return {};
}

QList<QWidget*> textsIn(const QWidget& parent, const QString& name) {
  QList<QWidget*> texts;
  // Searches all levels below `parent` but not `parent` itself, so a label passed as the parent is
  // not among its own texts.
  for (QWidget* child : parent.findChildren<QWidget*>()) {
    if (isText(child) && (name.isEmpty() || child->objectName() == name)) texts.append(child);
  }
  return texts;
}

QString visibleText(const QWidget& parent, const QString& name) {
  for (const QWidget* text : textsIn(parent, name)) {
    bool shown = true;
    // Stops short of `parent`, whose own state does not count. isHidden() is true only of a widget
    // hidden itself, so texts can be read from a view that is not on show yet.
    for (const QWidget* up = text; up && up != &parent; up = up->parentWidget()) {
      shown = shown && !up->isHidden();
    }
    if (shown) return textOf(text);
  }
  return QStringLiteral("<none>");
}

void turnWheel(QWidget* widget, int notches) {
  const QPointF local = QRectF(widget->rect()).center();
  // Qt counts the angle in eighths of a degree, 120 to a usual notch, and negative when the wheel
  // turns towards the user. Two notches down thus give -240.
  QWheelEvent turn(local, widget->mapToGlobal(local), QPoint(), QPoint(0, -120 * notches),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  // Marked as the window system's own, as only those go on from a widget that
  // does not take them, and give focus to a control that takes it by the
  // wheel; sendEvent() would mark it as the application's.
  QSpontaneKeyEvent::setSpontaneous(&turn);
  QApplication::instance()->notify(widget, &turn);
}

QString toolTipAsShown(const QString& tip) {
  // Markup is drawn and read back: "rich&lt;found" gives "rich<found", while "R&D found" does not
  // look like markup and stays as it is.
  if (!Qt::mightBeRichText(tip)) return tip;
  QTextDocument drawn;
  drawn.setHtml(tip);
  return drawn.toPlainText();
}

QStringList drawnTexts(const QWidget& view) {
  QStringList texts;
  // findChildren() leaves out the view itself, so the list starts with it.
  QList<const QWidget*> widgets{&view};
  for (const QWidget* child : view.findChildren<QWidget*>()) widgets.append(child);
  // Takes the menu's own entries only; one that opens a submenu adds its title, not what lies
  // below it.
  const auto menuTexts = [&](const QMenu* menu) {
    if (!menu) return;
    for (const QAction* action : menu->actions()) texts << action->text();
  };
  // The branches do not exclude each other: a push button can add its tool tip, its text and its
  // menu's entries. Repeated and empty texts stay in the list.
  for (const QWidget* widget : widgets) {
    if (!widget->toolTip().isEmpty()) texts << toolTipAsShown(widget->toolTip());
    if (isText(widget)) texts << textOf(widget);
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) texts << button->text();
    if (const auto* button = qobject_cast<const QPushButton*>(widget)) menuTexts(button->menu());
    if (const auto* button = qobject_cast<const QToolButton*>(widget)) menuTexts(button->menu());
    if (const auto* field = qobject_cast<const QLineEdit*>(widget)) {
      texts << field->placeholderText();
    }
    if (const auto* picker = qobject_cast<const QComboBox*>(widget)) {
      for (int i = 0; i < picker->count(); ++i) texts << picker->itemText(i);
    }
  }
  return texts;
}

QStringList reversing(const QStringList& texts) {
  QStringList found;
  for (const QString& text : texts) {
    // The first character is the override itself. A name shown as kReversedNameShown spells it out
    // in plain letters and is not found.
    if (text.contains(kReversedName.front())) found << text;
  }
  return found;
}

bool hasRoomForEveryGlyph(const QWidget& text, const QString& whole) {
  int height = text.height();
  int width = text.width();
  // A text that scrolls within has the room it scrolls over.
  if (const auto* selectable = qobject_cast<const SelectableText*>(&text)) {
    // The scroll bar's maximum is the height out of view: a viewport of 40 with a maximum of 60
    // has room for 100.
    height = selectable->viewport()->height() + selectable->verticalScrollBar()->maximum();
    width = selectable->viewport()->width();
  }
  // Rounds down, as part of a line shows no whole glyph. With a spacing of 16, a height of 40
  // gives 2 lines; at a width of 100 they hold a text 200 wide, but not one of 210.
  const int lines = height / text.fontMetrics().lineSpacing();
  return qint64(lines) * width >= text.fontMetrics().horizontalAdvance(whole);
}

QStringList cutTexts(const QWidget& root, const QWidget& area) {
  QStringList cut;
  for (const QWidget* text : textsIn(root)) {
    if (!text->isVisibleTo(&root) || qobject_cast<const ElidingLabel*>(text)) continue;
    const QString whole = textOf(text);
    if (whole.isEmpty()) continue;
    // Compared in global coordinates, as the text and the area may have different parents. Both
    // points lie just past the last pixel, so a text that ends flush with the area is not cut.
    const int right = text->mapToGlobal(QPoint(text->width(), 0)).x();
    if (right > area.mapToGlobal(QPoint(area.width(), 0)).x() ||
        !hasRoomForEveryGlyph(*text, whole)) {
      cut << text->objectName() + ": " + whole.left(40);
    }
  }
  return cut;
}

QStringList textsShowingACursor(QWidget& root) {
  QStringList showing;
  for (QWidget* text : textsIn(root)) {
    const auto* label = qobject_cast<const QLabel*>(text);
    const Qt::TextInteractionFlags flags =
        label ? label->textInteractionFlags()
              : static_cast<const SelectableText*>(text)->textInteractionFlags();
    if (!text->isVisibleTo(&root) || !(flags & Qt::TextSelectableByMouse)) continue;
    // Where a click would put the cursor: between two letters, not at an end.
    QWidget* target = label ? text : static_cast<SelectableText*>(text)->viewport();
    // Half a line down hits the first line, and 20 pixels in is past the first letters; a text 30
    // wide is clicked at 15 instead.
    QTest::mouseClick(target, Qt::LeftButton, {},
                      QPoint(std::min(target->width() / 2, 20), target->fontMetrics().height() / 2));
    waitUntilIdle("the click on the text");
    const QImage with = text->grab().toImage();
    text->clearFocus();
    waitUntilIdle("the text to lose the keyboard");
    // Only the focus changed between the two pictures, so any difference counts, a focus frame as
    // well as a cursor.
    if (text->grab().toImage() != with) showing << text->objectName();
  }
  return showing;
}

void expectWithinItsScreen(const QWidget& window) {
  const auto shown = [](const QRect& rect) {
    return QStringLiteral("%1x%2 at %3,%4")
        .arg(rect.width())
        .arg(rect.height())
        .arg(rect.x())
        .arg(rect.y())
        .toStdString();
  };
  const QRect area = window.screen()->availableGeometry();
  EXPECT_TRUE(area.contains(window.frameGeometry()))
      << window.objectName().toStdString() << " is " << shown(window.frameGeometry())
      << " on a screen of " << shown(area);
  for (const QWidget* inside : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // A child that is a window of its own is placed on the screen, not inside this window, so its
    // geometry cannot be compared with rect().
    if (inside->isWindow() || inside->isHidden()) continue;
    EXPECT_TRUE(window.rect().contains(inside->geometry()))
        << inside->objectName().toStdString() << " is cut at the window's edge: "
        << shown(inside->geometry()) << " in " << shown(window.rect());
  }
}

QString picturesFolder(const TempFolder& scratch) {
  const QString kept = qEnvironmentVariable("ORVANE_PICTURES");
  const QString directory = kept.isEmpty() ? scratch.path() : kept;
  // mkpath() also succeeds when the folder exists. A failure is reported, and the path is returned
  // all the same.
  EXPECT_TRUE(QDir().mkpath(directory)) << directory.toStdString();
  return directory;
}

}  // namespace orvane::testing
