#pragma once

// The settings window's content: one scrolling form of sections over the
// application model. It keeps no copy of the configuration: every section is
// redrawn from the model after each change it announces, and every control
// calls one model or updater operation, which saves at once.

#include <QScrollArea>
#include <QString>

#include <functional>

#include "app/core/safety_settings.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLayout;
class QCheckBox;
class QVBoxLayout;
class QWidget;

namespace orvane {

class ActionConfirmation;
class AppModel;
class IntervalStepper;
class Updater;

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

  /// The repository list's height for `count` rows: 52 each, 80 to 260.
  static int repositoryListHeight(qsizetype count);

 private:
  /// Redraws once the current event is handled, so no control is rebuilt
  /// inside its own signal.
  void scheduleRefresh();
  void refresh();
  void build();

  QGroupBox* addSection(const QString& objectName, const QString& header);
  /// The path rows and the add button of the watched folders or the
  /// production repositories; returns the section's layout for what follows.
  QLayout* fillPaths(QGroupBox* section, bool production);
  void fillRepositories();
  void fillWatchedFolders();
  void fillSelections();
  void fillMissingWorktrees();
  void fillProduction();
  void fillScanning();
  void fillSafety();
  void fillUpdates();
  void syncActionSheet();
  void showConfigurationFolder() const;

  AppModel& model_;
  Updater& updater_;
  QString updateHost_;
  FolderOpener openFolder_;
  QString safetyRepository_;
  bool refreshPending_ = false;

  QVBoxLayout* form_ = nullptr;
  QGroupBox* repositories_ = nullptr;
  QGroupBox* watchedFolders_ = nullptr;
  QList<QGroupBox*> selections_;
  QGroupBox* missingWorktrees_ = nullptr;
  QGroupBox* production_ = nullptr;
  QGroupBox* scanning_ = nullptr;
  QGroupBox* safety_ = nullptr;
  QGroupBox* updates_ = nullptr;
  QLabel* errorMessage_ = nullptr;
  QGroupBox* closing_ = nullptr;
  IntervalStepper* interval_ = nullptr;
  QLabel* intervalLabel_ = nullptr;
  QComboBox* applyTo_ = nullptr;
  QWidget* safetyEditor_ = nullptr;
  QCheckBox* automaticUpdates_ = nullptr;
  QLabel* updaterError_ = nullptr;
  ActionConfirmation* actionSheet_ = nullptr;
};

}  // namespace orvane
