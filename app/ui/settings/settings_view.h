#pragma once

// The settings window's content: one scrolling form of sections over the
// application model. It keeps no copy of the configuration: every section
// shows the model again after each change it announces, and every control
// calls one model or updater operation, which saves at once. The sections are
// built once and updated in place, so a rescan never takes away the control
// the user is working with: rows are rebuilt only when what they show changed.

#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "app/core/configuration/safety_settings.h"
#include "app/core/stray_entries/stray_entries.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLayout;
class QCheckBox;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace orvane {

class ActionConfirmation;
class AppModel;
class IntervalStepper;
class SafetyEditor;
class SelectableText;
class Updater;

namespace settings {
class RepositoryOrderList;
}

class SettingsView : public QScrollArea {
  Q_OBJECT

 public:
  /// Shows a folder in the desktop's file browser.
  using FolderOpener = std::function<void(const QString& folder)>;

  /// `updateHost` is the update server the Updates caption names, empty
  /// when the build has no update feed (the caption then says that nothing
  /// checks by itself); `openFolder` defaults to the
  /// desktop's file browser.
  SettingsView(AppModel& model, Updater& updater, QString updateHost = {},
               FolderOpener openFolder = {}, QWidget* parent = nullptr);
  ~SettingsView() override;

  /// The repository whose override the Safety section edits; empty for the defaults.
  const QString& safetyRepository() const { return safetyRepository_; }
  /// The safety editor's binding: the record it shows, and where a change goes.
  SafetySettings editedSafety() const;
  void writeSafety(const SafetySettings& settings);

  /// Whether another window shows the model's settings prompt; while it does,
  /// this view shows no sheet for it.
  void setPromptShownElsewhere(std::function<bool()> shownElsewhere);
  /// Shows or closes the sheet after what `setPromptShownElsewhere` answers changed.
  void followActionPrompt() { syncActionSheet(); }

  /// The repository list's height for `count` rows: 52 each, 80 to 260.
  static int repositoryListHeight(qsizetype count);

 private:
  /// What one row of the missing worktrees shows; the row is rebuilt only
  /// when this changes.
  struct MissingWorktreeRow {
    QString id;
    QString name;
    qsizetype missing = 0;
    bool pruneToken = false;
    std::optional<QString> error;
    bool operator==(const MissingWorktreeRow&) const = default;
  };

  /// Redraws once the current event is handled, so no control is rebuilt
  /// inside its own signal.
  void scheduleRefresh();
  void refresh();
  void build();
  void buildRepositories();
  /// The box of path rows (into `rows`) and the add button of the watched
  /// folders or the production repositories; returns the section's layout.
  QVBoxLayout* buildPaths(QGroupBox* section, bool production, QVBoxLayout*& rows);
  void buildScanning();
  void buildSafety();
  void buildStrayEntries();
  void buildUpdates();
  void buildClosing();

  QGroupBox* addSection(const QString& objectName, const QString& header);
  /// Disabling a section takes the focus from a control inside it, and Qt
  /// gives it to nothing; it goes back there when the section is enabled
  /// again, unless the user has put it somewhere else meanwhile.
  void setSectionEnabled(QWidget* section, bool enabled);
  /// Rebuilds the path rows of `rows` from `paths` unless they show them already.
  void fillPaths(QVBoxLayout* rows, QStringList& shown, const QStringList& paths, bool production);
  void fillRepositories();
  void fillWatchedFolders();
  void fillSelections();
  void fillMissingWorktrees();
  void fillProduction();
  void fillScanning();
  void fillSafety();
  void fillStrayEntries();
  void fillUpdates();
  void syncActionSheet();
  void showConfigurationFolder() const;

  AppModel& model_;
  Updater& updater_;
  QString updateHost_;
  FolderOpener openFolder_;
  std::function<bool()> promptShownElsewhere_;
  QString safetyRepository_;
  bool refreshPending_ = false;
  bool dragRetryPending_ = false;
  QPointer<QWidget> lostFocus_;

  QVBoxLayout* form_ = nullptr;
  QGroupBox* repositories_ = nullptr;
  settings::RepositoryOrderList* repositoryList_ = nullptr;
  QGroupBox* watchedFolders_ = nullptr;
  QVBoxLayout* watchedRows_ = nullptr;
  QStringList shownWatched_;
  QPushButton* addFolder_ = nullptr;
  SelectableText* additionMessage_ = nullptr;
  SelectableText* watchedFoldersError_ = nullptr;
  QList<QGroupBox*> selections_;
  QGroupBox* missingWorktrees_ = nullptr;
  QList<MissingWorktreeRow> shownMissing_;
  /// The "Clean up…" button of each row, and whether its repository has a prune token.
  QList<QPushButton*> cleanUpButtons_;
  QGroupBox* production_ = nullptr;
  QVBoxLayout* productionRows_ = nullptr;
  QStringList shownProduction_;
  QPushButton* addProduction_ = nullptr;
  QGroupBox* scanning_ = nullptr;
  QGroupBox* safety_ = nullptr;
  QGroupBox* updates_ = nullptr;
  SelectableText* errorMessage_ = nullptr;
  QGroupBox* closing_ = nullptr;
  IntervalStepper* interval_ = nullptr;
  QLabel* intervalLabel_ = nullptr;
  QComboBox* applyTo_ = nullptr;
  QStringList shownApplyTo_;
  QWidget* safetyEditorBox_ = nullptr;
  SafetyEditor* safetyEditor_ = nullptr;
  /// Entries of the file that no scanned repository shows, to be removed.
  QGroupBox* strayEntries_ = nullptr;
  QVBoxLayout* strayRows_ = nullptr;
  QList<StrayEntry> shownStray_;
  QCheckBox* automaticUpdates_ = nullptr;
  SelectableText* updaterError_ = nullptr;
  ActionConfirmation* actionSheet_ = nullptr;
};

}  // namespace orvane
