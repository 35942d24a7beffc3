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
#include <QTextDocument>
#include <QToolButton>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>

#include "app/core/configuration/configuration_store.h"
#include "app/ui/wrapping_text.h"

namespace orvane::testing {

QByteArray row(const QByteArray& path, const nlohmann::json& changes, const QByteArray& branch,
               const QByteArray& repoPath) {
  nlohmann::json entry = nlohmann::json::parse(
      scanEntry(path, repoPath.isEmpty() ? path : repoPath, branch).toStdString());
  if (changes.is_object()) entry.update(changes);
  return QByteArray::fromStdString(entry.dump());
}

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
  harness.answer("cleanup-list", 1, QByteArray::fromStdString(candidates.dump()) + "\n");
  scans(rows, errors);
  harness.start();
  EXPECT_TRUE(harness.settle());
}

void ViewWorld::scans(const QByteArrayList& rows, const QByteArray& errors) const {
  harness.scanAnswers(scanReport(rows, errors));
}

QByteArray discovered(const QByteArray& path, const QByteArray& name) {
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
  return discovered(deep, "artifact-signing-and-notarisation-service") +
         discovered(folder + "/web", "web") +
         searchIssue(unreadable, "open " + unreadable + ": permission denied");
}

void search(ModelHarness& harness, const QStringList& folders, const QByteArray& lines) {
  harness.engine.reply("discover", lines + "{\"done\":true}\n");
  harness.engine.steps("discover", "out discover\n");
  harness.model->addFolders(false);
  harness.presenter->folderChoices.last()(folders);
  waitUntil([&] { return !harness.model->repositorySelections().last().isSearching; },
            "the folder search to end");
}

QString visibleText(const QWidget& parent, const QString& name) {
  const auto* label = visibleChild<QLabel>(&parent, name);
  return label ? label->text() : QStringLiteral("<none>");
}

void turnWheel(QWidget* widget, int notches) {
  const QPointF local = QRectF(widget->rect()).center();
  QWheelEvent turn(local, widget->mapToGlobal(local), QPoint(), QPoint(0, -120 * notches),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  // Marked as the window system's own, as only those go on from a widget that
  // does not take them, and give focus to a control that takes it by the
  // wheel; sendEvent() would mark it as the application's.
  QSpontaneKeyEvent::setSpontaneous(&turn);
  QApplication::instance()->notify(widget, &turn);
}

QString toolTipAsShown(const QString& tip) {
  if (!Qt::mightBeRichText(tip)) return tip;
  QTextDocument drawn;
  drawn.setHtml(tip);
  return drawn.toPlainText();
}

QStringList drawnTexts(const QWidget& view) {
  QStringList texts;
  QList<const QWidget*> widgets{&view};
  for (const QWidget* child : view.findChildren<QWidget*>()) widgets.append(child);
  const auto menuTexts = [&](const QMenu* menu) {
    if (!menu) return;
    for (const QAction* action : menu->actions()) texts << action->text();
  };
  for (const QWidget* widget : widgets) {
    if (!widget->toolTip().isEmpty()) texts << toolTipAsShown(widget->toolTip());
    if (const auto* label = qobject_cast<const QLabel*>(widget)) texts << label->text();
    if (const auto* text = qobject_cast<const SelectableText*>(widget)) texts << text->text();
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
    if (text.contains(kReversedName.front())) found << text;
  }
  return found;
}

bool hasRoomForEveryGlyph(const QWidget& text, const QString& whole) {
  const int lines = text.height() / text.fontMetrics().lineSpacing();
  return qint64(lines) * text.width() >= text.fontMetrics().horizontalAdvance(whole);
}

QString picturesFolder(const TempFolder& scratch) {
  const QString kept = qEnvironmentVariable("ORVANE_PICTURES");
  const QString directory = kept.isEmpty() ? scratch.path() : kept;
  EXPECT_TRUE(QDir().mkpath(directory)) << directory.toStdString();
  return directory;
}

}  // namespace orvane::testing
