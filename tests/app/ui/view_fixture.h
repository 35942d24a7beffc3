#pragma once

// A started model for the views: the engine stand-in's scans find the given
// rows and its cleanup lists answer the given candidates.

#include <QByteArray>
#include <QByteArrayList>
#include <QWidget>

#include <nlohmann/json.hpp>

#include <chrono>

#include "app/ui/model/app_model.h"
#include "tests/app/core/temp_folder.h"
#include "tests/app/ui/app_model_fixture.h"

namespace orvane::testing {

/// One scanned branch of the repository "r" at `repoPath`, at `path`, with
/// `changes` laid over the plain entry.
QByteArray row(const QByteArray& path, const nlohmann::json& changes = nlohmann::json::object(),
               const QByteArray& branch = "main", const QByteArray& repoPath = {});
/// A path and a branch name longer than the menu has room for.
inline const QByteArray kLongPath =
    "/w/clients/northwind-traders/platform-services/internal-tools/release-engineering/"
    "deployment-orchestration-service";
inline const QByteArray kLongBranch = "feature/rework-of-the-release-pipeline-with-staged-rollouts";

/// Well past the 200 ms after which a row closes its preview once the
/// pointer has left both: how long a test that shows a preview staying open
/// watches it.
inline constexpr std::chrono::milliseconds kWellPastTheCloseDelay{1000};

/// One cleanup candidate as the engine lists it.
nlohmann::json candidate(const QString& path, const QString& branch, bool dirty = false);

class ViewWorld {
 public:
  /// Starts the model and waits for its first refresh; `candidates` answers
  /// the cleanup list of the first repository, and the others find none.
  explicit ViewWorld(const QByteArrayList& rows,
                     const nlohmann::json& candidates = nlohmann::json::array(),
                     const Configuration& stored = Configuration({"/w"}, {}, 60),
                     const QByteArray& errors = "[]");

  AppModel& model() const { return *harness.model; }
  bool settle() const { return harness.settle(); }
  /// What later scans find.
  void scans(const QByteArrayList& rows, const QByteArray& errors = "[]") const;

  ModelHarness harness;
};

/// One repository found by a folder search, as a discover line.
QByteArray discovered(const QByteArray& path, const QByteArray& name);
/// One folder a search could not read, as a discover line.
QByteArray searchIssue(const QByteArray& path, const QByteArray& error);
/// The discover lines of a search of `folder` that meets long paths: a
/// repository deep below it, a short one, and an unreadable folder whose
/// error names its path again.
QByteArray longSearch(const QByteArray& folder);

/// Runs a folder search of `folders` on the model of `harness`, whose engine
/// answers the discover `lines` (the done line added), and waits until it has ended.
void search(ModelHarness& harness, const QStringList& folders, const QByteArray& lines);

/// The first child of `parent` with this object name that is not hidden,
/// nor inside a hidden widget; null when none.
template <typename T = QWidget>
T* visibleChild(const QWidget* parent, const QString& name) {
  for (T* child : parent->findChildren<T*>(name)) {
    bool shown = true;
    for (const QWidget* up = child; up && up != parent; up = up->parentWidget()) {
      shown = shown && !up->isHidden();
    }
    if (shown) return child;
  }
  return nullptr;
}

/// Whether `widget` is a text: a label or a selectable text.
bool isText(const QWidget* widget);
/// The text `widget` shows when it is one, a null text otherwise.
QString textOf(const QWidget* widget);
/// The texts among the children of `parent` named `name` (any name when
/// empty), in the order they were made.
QList<QWidget*> textsIn(const QWidget& parent, const QString& name = {});

/// The text of the visible label or selectable text with this object name;
/// "<none>" when none shows.
QString visibleText(const QWidget& parent, const QString& name);

/// One turn of the mouse wheel by `notches` (positive: down the page) over
/// the middle of `widget`, as the window system delivers it: to the widget
/// under the pointer, and on to those around it while none takes it.
void turnWheel(QWidget* widget, int notches);

/// Folder names as outside text may have them, that a view would show as
/// something else: markup a tool tip would draw (bold, an entity, a heading,
/// an image from the working folder), a shortcut mark, a direction override
/// that would draw the name as "exe.txt", and a line break.
inline const QStringList kMarkupNames = {"<b>found", "rich&lt;found", "<h1>H found",
                                         "<img src=logo.png> found", "R&D found"};
inline const QString kReversedName = QString::fromUtf16(u"\u202Etxt.exe");
inline const QString kReversedNameShown = "<U+202E>txt.exe";
inline const QString kLineBreakName = "line\nbreak";

/// A tool tip's text as Qt draws it: as rich text when it looks like markup.
QString toolTipAsShown(const QString& tip);
/// Every text `view` and the widgets inside it hold for drawing: labels,
/// selectable texts, buttons, picker and menu entries, placeholders and tool
/// tips as drawn.
QStringList drawnTexts(const QWidget& view);
/// The texts of `texts` that hold the direction override of kReversedName.
QStringList reversing(const QStringList& texts);

/// Whether `text`, a widget drawing `whole` wrapped, has room for every
/// glyph of it: as many lines of its width as the text is wide, counting
/// what a text that scrolls within can scroll to. A long word that a label
/// does not break is cut at its edge and fails this.
bool hasRoomForEveryGlyph(const QWidget& text, const QString& whole);

/// The texts inside `root` that do not show whole within `area`: past its
/// right edge, or cut at their own edge (see hasRoomForEveryGlyph). Texts
/// that shorten themselves with an ellipsis are left out.
QStringList cutTexts(const QWidget& root, const QWidget& area);

/// The selectable texts inside `root`, in its active window, that draw a
/// text cursor once a click gives them the keyboard: each is clicked, and
/// drawn with the keyboard and without.
QStringList textsShowingACursor(QWidget& root);

/// Expects `window`, on show, to lie within the available area of its
/// screen, frame included, and what it holds within the window.
void expectWithinItsScreen(const QWidget& window);

/// Where a test's pictures go: the folder ORVANE_PICTURES names, to keep
/// them for a look, or else `scratch`.
QString picturesFolder(const TempFolder& scratch);

}  // namespace orvane::testing
