/*
 * Lays out the settings form once, then keeps it in step with the model and the updater. Controls
 * pass the user's input to one of those two; their change signals lead to scheduleRefresh(), which
 * merges a burst of them into one refresh(). That pass first enables or disables sections by the
 * model's state and then fills them. The repository chosen in the Safety section is kept here
 * rather than in the model, and it decides which record editedSafety() reads and writeSafety()
 * changes. The widgets must be built before the first refresh, which uses them without checks.
 */
#include "app/ui/settings/settings_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include "app/core/configuration/repository_entries.h"
#include "app/core/foundation/shown_text.h"
#include "app/ui/model/app_model.h"
#include "app/ui/settings/eliding_combo_box.h"
#include "app/ui/settings/interval_stepper.h"
#include "app/ui/settings/settings_widgets.h"
#include "app/ui/model/updater.h"
#include "app/ui/view_style.h"
#include "app/ui/wheel_focus.h"
#include "app/ui/wrapping_text.h"

namespace orvane {

using settings::caption;
using settings::errorMessage;
using settings::message;

SettingsView::SettingsView(AppModel& model, Updater& updater, QString updateHost,
                           FolderOpener openFolder, QWidget* parent)
    : QScrollArea(parent),
      model_(model),
      updater_(updater),
      updateHost_(std::move(updateHost)),
      openFolder_(std::move(openFolder)) {
  // An empty function counts as not given; calling it later would throw, so the default is put in
  // place before any button can use it.
  if (!openFolder_) {
    openFolder_ = [](const QString& folder) {
      QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    };
  }
  setObjectName("settingsView");
  setMinimumSize(520, 440);
  setWidgetResizable(true);
  build();

  // The braced list needs one common pointer type, so a model signal with another signature has to
  // be connected on its own.
  for (auto changed : {&AppModel::configurationChanged, &AppModel::repositoriesChanged,
                       &AppModel::actionErrorsChanged, &AppModel::isBusyChanged,
                       &AppModel::isStaleChanged, &AppModel::isCheckingSettingsChanged,
                       &AppModel::configurationLoadedChanged, &AppModel::hasRefreshedChanged,
                       &AppModel::errorMessageChanged, &AppModel::settingsActionPromptChanged,
                       &AppModel::repositorySelectionsChanged, &AppModel::additionMessageChanged,
                       &AppModel::heldActionChanged}) {
    connect(&model_, changed, this, &SettingsView::scheduleRefresh);
  }
  connect(&updater_, &Updater::automaticallyChecksForUpdatesChanged, this,
          &SettingsView::scheduleRefresh);
  connect(&updater_, &Updater::errorMessageChanged, this, &SettingsView::scheduleRefresh);
  // Called directly so the form is already filled when the constructor returns, without waiting
  // for the event loop.
  refresh();
}

SettingsView::~SettingsView() = default;

int SettingsView::repositoryListHeight(qsizetype count) {
  // One row gives 52, raised to 80; three give 156; six give 312, cut to 260. Clamping before the
  // cast keeps a huge count from overflowing int.
  return static_cast<int>(std::clamp<qsizetype>(count * 52, 80, 260));
}

SafetySettings SettingsView::editedSafety() const {
  const Configuration& configuration = model_.configuration();
  if (safetyRepository_.isEmpty()) return configuration.safetyDefaults;
  // The override the engine applies to the repository, however its key is spelled.
  return overrideOf(configuration.repoSafety, safetyRepository_);
}

// Uses the same empty test as editedSafety(), so a change goes to the record that was read. The
// two must stay in step, or editing an override could change the defaults.
void SettingsView::writeSafety(const SafetySettings& settings) {
  model_.setSafety(settings, safetyRepository_.isEmpty()
                                 ? std::nullopt
                                 : std::optional<QString>(safetyRepository_));
}

void SettingsView::scheduleRefresh() {
  if (refreshPending_) return;
  refreshPending_ = true;
  // With this view as the timer's context, the call is dropped if the view is destroyed first.
  QTimer::singleShot(0, this, [this] {
    // Cleared before the refresh, so a change announced while it runs schedules another pass
    // instead of being swallowed.
    refreshPending_ = false;
    refresh();
  });
}

// Needs form_ to be set. The builders cast the section's layout to QVBoxLayout, so the layout
// installed here must stay of that type.
QGroupBox* SettingsView::addSection(const QString& objectName, const QString& header) {
  auto* section = new QGroupBox(header);
  section->setObjectName(objectName);
  new QVBoxLayout(section);
  form_->addWidget(section);
  return section;
}

// Sections are appended to form_ as they are added, so the order of calls here is the order on
// screen.
void SettingsView::build() {
  auto* content = new QWidget;
  form_ = new QVBoxLayout(content);
  setWidget(content);

  buildRepositories();
  watchedFolders_ = addSection("watchedFoldersSection", tr("Watched folders"));
  QVBoxLayout* watched = buildPaths(watchedFolders_, false, watchedRows_);
  additionMessage_ = message(TextSize::Caption, "additionMessage");
  watched->addWidget(additionMessage_);
  watchedFoldersError_ = errorMessage(TextSize::Caption, "watchedFoldersError");
  watched->addWidget(watchedFoldersError_);
  watched->addWidget(secondary(caption(tr("Each folder is searched for repositories and all their "
                                          "worktrees. Counts use the last fetched upstream; actions "
                                          "refresh it first."),
                                       "watchedFoldersCaption")));

  // Added empty at this point to hold its place between the watched folders and the production
  // repositories.
  missingWorktrees_ = addSection("missingWorktreesSection", tr("Missing worktrees"));
  production_ = addSection("productionSection", tr("Production repositories"));
  buildPaths(production_, true, productionRows_)
      ->addWidget(secondary(caption(tr("Production status covers every worktree. Every action "
                                       "requires its name typed exactly; automatic cleanup is "
                                       "excluded."),
                                    "productionCaption")));
  buildScanning();
  buildSafety();
  buildStrayEntries();
  buildUpdates();
  errorMessage_ = errorMessage(TextSize::Body, "errorMessage");
  form_->addWidget(errorMessage_);
  buildClosing();
  // Takes up spare height, so the sections stay together at the top when the window is taller than
  // the form.
  form_->addStretch(1);
}

// The row layout goes in ahead of the button, so rows added later still appear above it. Callers
// append their messages and captions to the returned layout, below the button.
QVBoxLayout* SettingsView::buildPaths(QGroupBox* section, bool production, QVBoxLayout*& rows) {
  auto* layout = static_cast<QVBoxLayout*>(section->layout());
  rows = new QVBoxLayout;
  rows->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(rows);
  auto* add = new QPushButton(production ? tr("Add production repository…") : tr("Add folder…"));
  add->setObjectName(production ? "addProductionButton" : "addFolderButton");
  connect(add, &QPushButton::clicked, this, [this, production] { model_.addFolders(production); });
  layout->addWidget(add, 0, Qt::AlignLeft);
  (production ? addProduction_ : addFolder_) = add;
  return layout;
}

void SettingsView::buildScanning() {
  scanning_ = addSection("scanningSection", tr("Scanning"));
  auto* stepperRow = new QHBoxLayout;
  intervalLabel_ = settings::text({}, "intervalLabel");
  interval_ = new IntervalStepper;
  interval_->setObjectName("intervalStepper");
  takeWheelOnlyWithFocus(interval_);
  connect(interval_, &IntervalStepper::valueEdited, this,
          [this](qint64 seconds) { model_.setInterval(seconds); });
  stepperRow->addWidget(intervalLabel_, 1);
  stepperRow->addWidget(interval_);
  static_cast<QVBoxLayout*>(scanning_->layout())->addLayout(stepperRow);
}

void SettingsView::buildSafety() {
  safety_ = addSection("safetySection", tr("Safety"));
  auto* pickerRow = new QHBoxLayout;
  pickerRow->addWidget(new QLabel(tr("Apply to")));
  // Its entries are paths, which must not widen the form.
  applyTo_ = new ElidingComboBox(Qt::ElideMiddle);
  applyTo_->setObjectName("applyToPicker");
  takeWheelOnlyWithFocus(applyTo_);
  // The item's data, not its label, becomes the edited repository. This choice changes nothing in
  // the model, so no signal would follow and the refresh has to be requested here.
  connect(applyTo_, &QComboBox::activated, this, [this](int index) {
    safetyRepository_ = applyTo_->itemData(index).toString();
    scheduleRefresh();
  });
  pickerRow->addWidget(applyTo_, 1);
  static_cast<QVBoxLayout*>(safety_->layout())->addLayout(pickerRow);
  // Holds the place of the safety editor between the picker and the caption; the editor itself is
  // not created here.
  safetyEditorBox_ = new QWidget;
  safetyEditorBox_->setObjectName("safetyEditorContainer");
  new QVBoxLayout(safetyEditorBox_);
  safetyEditorBox_->layout()->setContentsMargins(0, 0, 0, 0);
  safety_->layout()->addWidget(safetyEditorBox_);
  safety_->layout()->addWidget(secondary(caption(
      tr("Repository overrides cover all its worktrees. Rewrite and remote deletion always "
         "require the repository name. Dirty cleanup also shows the files before confirmation."),
      "safetyCaption")));
}

void SettingsView::buildStrayEntries() {
  strayEntries_ = addSection("strayEntriesSection", tr("Entries the scan did not find"));
  auto* layout = static_cast<QVBoxLayout*>(strayEntries_->layout());
  strayRows_ = new QVBoxLayout;
  strayRows_->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(strayRows_);
  layout->addWidget(secondary(caption(tr("The engine refuses to scan with these entries of "
                                         "config.json, or they name no repository the last scan "
                                         "found. Remove takes that entry only."),
                                      "strayEntriesCaption")));
}

void SettingsView::buildUpdates() {
  updates_ = addSection("updatesSection", tr("Updates"));
  automaticUpdates_ = new QCheckBox(tr("Automatically check for updates"));
  automaticUpdates_->setObjectName("automaticUpdatesToggle");
  // Connected to clicked rather than toggled, so setting the box from code does not write the
  // setting back to the updater.
  connect(automaticUpdates_, &QCheckBox::clicked, this,
          [this](bool checked) {
            updater_.setAutomaticallyChecksForUpdates(checked);
            // The box shows the framework's setting, which reports a change later.
            scheduleRefresh();
          });
  updates_->layout()->addWidget(automaticUpdates_);
  // A build without an update feed never checks on its own, whatever the
  // toggle says; the caption must not promise otherwise.
  const QString schedule =
      updateHost_.isEmpty()
          ? tr("This build of orvane has no update feed, so it never checks for updates by itself.")
          : tr("orvane checks %1 for updates once a day.").arg(updateHost_);
  updates_->layout()->addWidget(secondary(caption(
      schedule + ' ' + tr("You can check manually from the menu at any time."), "updatesCaption")));
  updaterError_ = errorMessage(TextSize::Body, "updaterError");
  updates_->layout()->addWidget(updaterError_);
}

void SettingsView::buildClosing() {
  closing_ = addSection("closingSection", QString());
  auto* show = new QPushButton(tr("Show local config and action log"));
  show->setObjectName("showConfigButton");
  connect(show, &QPushButton::clicked, this, &SettingsView::showConfigurationFolder);
  closing_->layout()->addWidget(show);
  // Alignment can be set only for a widget already in the layout, so this follows addWidget().
  closing_->layout()->setAlignment(show, Qt::AlignLeft);
  closing_->layout()->addWidget(secondary(
      caption(tr("orvane runs your installed git with your keys and configuration."),
              "closingCaption")));
}

void SettingsView::setSectionEnabled(QWidget* section, bool enabled) {
  // Repeated refreshes in the same state stop here, so they neither touch the focus nor forget the
  // control that lost it.
  if (section->isEnabled() == enabled) return;
  // Read before the section is disabled, since disabling clears the focus and the control could no
  // longer be found.
  QWidget* focused = window()->focusWidget();
  if (!enabled) {
    if (focused && section->isAncestorOf(focused)) lostFocus_ = focused;
    section->setEnabled(false);
    return;
  }
  section->setEnabled(true);
  // The pointer is null if the control was deleted meanwhile. Once its section is enabled it is
  // forgotten whether or not it got the focus, so a later pass cannot pull the focus back
  // unexpectedly.
  if (lostFocus_ && section->isAncestorOf(lostFocus_)) {
    if (!window()->focusWidget() && lostFocus_->isEnabled() && lostFocus_->isVisible()) {
      lostFocus_->setFocus(Qt::OtherFocusReason);
    }
    lostFocus_ = nullptr;
  }
}

// While a loaded model is busy, watched folders and stray entries stay usable, but production,
// scanning and safety are closed. Before the configuration is loaded, all of these are closed.
void SettingsView::refresh() {
  const bool loaded = model_.configurationLoaded();
  const bool settled = loaded && !model_.isBusy();
  // A drag under way keeps its list usable until the row is dropped.
  setSectionEnabled(repositories_, settled || repositoryList_->isDragging());
  setSectionEnabled(watchedFolders_, loaded);
  setSectionEnabled(production_, settled);
  setSectionEnabled(scanning_, settled);
  // Closed while the engine checks a choice: until it is written the section
  // shows the values in force, without the choice being checked.
  setSectionEnabled(safety_, settled && !model_.isCheckingSettings());
  // Open while a check runs, so the entry a refusal names can go at once.
  setSectionEnabled(strayEntries_, loaded);

  fillRepositories();
  fillWatchedFolders();
  fillSelections();
  fillMissingWorktrees();
  fillProduction();
  fillScanning();
  fillSafety();
  fillStrayEntries();
  fillUpdates();
  errorMessage_->setText(shownText(model_.errorMessage().value_or(QString())));
  // Visibility follows whether an error is present, not its text, so the label is hidden again
  // once the model clears the error.
  errorMessage_->setVisible(model_.errorMessage().has_value());
  syncActionSheet();
}

void SettingsView::showConfigurationFolder() const {
  // Takes the directory part of the store's file path, so "/a/b/config.json" opens "/a/b". This is
  // text work only and does not need the file to exist.
  openFolder_(QFileInfo(model_.store().url()).path());
}

}  // namespace orvane
