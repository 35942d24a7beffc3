#pragma once

// The application's one model object. It lives on the main thread; engine
// runs happen on worker threads and their results are applied back here.
// Operations are spread over app_model_*.cpp by concern.

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

#include "app/core/scan/action_prompt.h"
#include "app/core/agreement/agreement_document.h"
#include "app/core/agreement/agreement_gate.h"
#include "app/core/scan/cleanup_candidate.h"
#include "app/core/configuration/configuration.h"
#include "app/core/configuration/configuration_store.h"
#include "app/core/stray_entries/stray_entries.h"
#include "app/core/discovery/discovered_repository.h"
#include "app/core/discovery/discovery_cancellation.h"
#include "app/core/engine_client/engine_client.h"
#include "app/core/presentation/menu_screenshot_fixture.h"
#include "app/core/presentation/refresh_action_queue.h"
#include "app/core/scan/repository.h"
#include "app/core/discovery/repository_selection.h"
#include "app/core/scan/scan_report.h"
#include "app/core/engine_client/shutdown_launcher.h"
#include "app/core/scan/workspace_refresh.h"
#include "app/ui/model/background_task.h"
#include "app/ui/model/refresh_timer.h"
#include "app/ui/model/updater.h"
#include "app/ui/application/window_presenter.h"

class QFileSystemWatcher;

namespace orvane {

template <typename T>
bool samePublishedValue(const T& a, const T& b) {
  return a == b;
}
/// The document has no equality; every assignment counts as a change.
inline bool samePublishedValue(const std::optional<AgreementDocument>&,
                               const std::optional<AgreementDocument>&) {
  return false;
}

/// Branch key to the error text shown under that branch.
using ActionErrors = QMap<QString, QString>;

/// A click that the running refresh holds back until it ends: the verb, the
/// branch key it is for, and whether it confirms a prompt (or requests one).
struct HeldAction {
  QString verb;
  QString key;
  bool confirmed = false;
  /// The id of the prompt it is about.
  QString promptID() const { return ActionPrompt::id(verb, key); }
  friend bool operator==(const HeldAction&, const HeldAction&) = default;
};

/// The seams the model is built from.
struct AppModelServices {
  EngineClient client;
  ConfigurationStore store;
  /// Where the acceptance of the agreement is remembered; required.
  std::shared_ptr<AgreementStore> agreementStore;
  /// The folder holding the application's resources ("EULA.md"); ":" for
  /// the Qt resources built into the application.
  QString resourcesFolder;
  /// The update framework's controller, not started; none gives an updater
  /// without one.
  std::unique_ptr<UpdateFramework> updateFramework;
  std::shared_ptr<WindowPresenter> presenter;
  /// The refresh loop's clock; a QtRefreshTimer when none is given.
  std::unique_ptr<RefreshTimer> timer;
};

class AppModel : public QObject {
  Q_OBJECT

 public:
  /// Why the configuration file is not in use: it is there but cannot be
  /// read (or holds what the application cannot take), or it is missing and
  /// cannot be made. None while it is in use, and before the agreement is
  /// accepted.
  enum class ConfigurationFault { None, Unreadable, Uncreatable };
  Q_ENUM(ConfigurationFault)

 private:
  Q_PROPERTY(orvane::Configuration configuration READ configuration NOTIFY configurationChanged)
  Q_PROPERTY(QList<orvane::Repository> repositories READ repositories NOTIFY repositoriesChanged)
  Q_PROPERTY(QList<orvane::ScanIssue> scanIssues READ scanIssues NOTIFY scanIssuesChanged)
  Q_PROPERTY(orvane::ActionErrors actionErrors READ actionErrors NOTIFY actionErrorsChanged)
  Q_PROPERTY(bool isBusy READ isBusy NOTIFY isBusyChanged)
  Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY isRefreshingChanged)
  Q_PROPERTY(bool isStale READ isStale NOTIFY isStaleChanged)
  Q_PROPERTY(bool isCheckingSettings READ isCheckingSettings NOTIFY isCheckingSettingsChanged)
  Q_PROPERTY(bool configurationLoaded READ configurationLoaded NOTIFY configurationLoadedChanged)
  Q_PROPERTY(orvane::AppModel::ConfigurationFault configurationFault READ configurationFault
                 NOTIFY configurationFaultChanged)
  Q_PROPERTY(std::optional<QDateTime> lastScan READ lastScan NOTIFY lastScanChanged)
  Q_PROPERTY(bool hasRefreshed READ hasRefreshed NOTIFY hasRefreshedChanged)
  Q_PROPERTY(std::optional<QString> errorMessage READ errorMessage WRITE setErrorMessage
                 NOTIFY errorMessageChanged)
  Q_PROPERTY(std::optional<orvane::ActionPrompt> actionPrompt READ actionPrompt
                 WRITE setActionPrompt NOTIFY actionPromptChanged)
  Q_PROPERTY(std::optional<orvane::ActionPrompt> settingsActionPrompt READ settingsActionPrompt
                 WRITE setSettingsActionPrompt NOTIFY settingsActionPromptChanged)
  Q_PROPERTY(std::optional<QString> cleanupSelection READ cleanupSelection
                 WRITE setCleanupSelection NOTIFY cleanupSelectionChanged)
  Q_PROPERTY(QList<orvane::CleanupCandidate> cleanupCandidates READ cleanupCandidates
                 NOTIFY cleanupCandidatesChanged)
  Q_PROPERTY(bool hasAcceptedAgreement READ hasAcceptedAgreement NOTIFY hasAcceptedAgreementChanged)
  Q_PROPERTY(std::optional<orvane::AgreementDocument> agreementDocument READ agreementDocument
                 NOTIFY agreementDocumentChanged)
  Q_PROPERTY(std::optional<QString> agreementError READ agreementError NOTIFY agreementErrorChanged)
  Q_PROPERTY(QList<orvane::RepositorySelection> repositorySelections READ repositorySelections
                 NOTIFY repositorySelectionsChanged)
  Q_PROPERTY(std::optional<QString> additionMessage READ additionMessage
                 NOTIFY additionMessageChanged)

 public:
  /// Reads the agreement and, when it is accepted already, starts at once.
  explicit AppModel(AppModelServices services, QObject* parent = nullptr);
  /// An inert model for one screenshot: the fixture's rows, busy flags and
  /// last scan, fresh data, and nothing started: no agreement, no engine,
  /// no timer, an updater without a controller.
  explicit AppModel(const MenuScreenshotFixture& screenshot, QObject* parent = nullptr);
  ~AppModel() override;

  // Published state.
  const Configuration& configuration() const { return configuration_; }
  const QList<Repository>& repositories() const { return repositories_; }
  const QList<ScanIssue>& scanIssues() const { return scanIssues_; }
  /// The scan issues that are errors, first among scanIssues: while any
  /// stands, the engine refuses every action.
  const QList<ScanIssue>& scanErrors() const { return scanErrors_; }
  const ActionErrors& actionErrors() const { return actionErrors_; }
  bool isBusy() const { return isBusy_; }
  bool isRefreshing() const { return isRefreshing_; }
  /// An action runs: busy, and not with a refresh.
  bool isActing() const { return isBusy_ && !isRefreshing_; }
  bool isStale() const { return isStale_; }
  /// The engine looks at a settings change before it is written.
  bool isCheckingSettings() const { return isCheckingSettings_; }
  bool configurationLoaded() const { return configurationLoaded_; }
  /// Set with the file's message in errorMessage; nothing is refreshed or
  /// saved until the file can be used again.
  ConfigurationFault configurationFault() const { return configurationFault_; }
  const std::optional<QDateTime>& lastScan() const { return lastScan_; }
  /// A refresh has ended since the configuration was loaded, applied or
  /// failed: `repositories` holds what the engine reported, if it could.
  bool hasRefreshed() const { return hasRefreshed_; }
  const std::optional<QString>& errorMessage() const { return errorMessage_; }
  const std::optional<ActionPrompt>& actionPrompt() const { return actionPrompt_; }
  const std::optional<ActionPrompt>& settingsActionPrompt() const { return settingsActionPrompt_; }
  const std::optional<QString>& cleanupSelection() const { return cleanupSelection_; }
  const QList<CleanupCandidate>& cleanupCandidates() const { return cleanupCandidates_; }
  bool hasAcceptedAgreement() const { return hasAcceptedAgreement_; }
  const std::optional<AgreementDocument>& agreementDocument() const { return agreementDocument_; }
  const std::optional<QString>& agreementError() const { return agreementError_; }
  const QList<RepositorySelection>& repositorySelections() const { return repositorySelections_; }
  const std::optional<QString>& additionMessage() const { return additionMessage_; }
  /// The click that waits for the running refresh, if one does.
  const std::optional<HeldAction>& heldAction() const { return heldAction_; }

  // The four fields the views' sheets are bound to.
  void setErrorMessage(const std::optional<QString>& message);
  void setActionPrompt(const std::optional<ActionPrompt>& prompt);
  void setSettingsActionPrompt(const std::optional<ActionPrompt>& prompt);
  void setCleanupSelection(const std::optional<QString>& repoPath);

  // Derived values, computed on every read.
  /// The sum of `ahead` over every entry, each worktree counting.
  qint64 totalCommits() const;
  QList<Repository> orderedRepositories() const;
  QList<Repository> menuRepositories() const;
  /// Whether a row of the repository at `repoPath` offers "Cleanup
  /// suggestions…"; kept until the rows or the candidates change, as every
  /// row asks after each change.
  bool hasCleanupSuggestions(const QString& repoPath) const;
  /// The first entry of each repository, in display order.
  QList<Repository> repositoryRepresentatives() const;
  /// An action runs, the data are stale, or the running refresh already
  /// holds a click back; a refresh alone does not block.
  bool actionsBlocked() const;
  bool canAcceptAgreement() const;
  /// The entries of the file to be offered for removal, from the last
  /// refresh that ended: those the engine refused it for, or those naming no
  /// repository its report shows; none before a refresh has answered, or
  /// after one that failed otherwise. Worked out once after each refresh or
  /// change of the file.
  QList<StrayEntry> strayEntries() const;

  // Objects the views share.
  Updater* updater() const { return updater_.get(); }
  const std::optional<AgreementGate>& agreementGate() const { return agreementGate_; }
  const ConfigurationStore& store() const { return store_; }
  const EngineClient& client() const { return client_; }
  /// The one queue through which user actions are submitted.
  RefreshActionQueue& refreshActions() { return refreshActions_; }

  // Agreement and start-up.
  /// The bundled agreement text's file; empty when the build has none.
  QString agreementResource() const;
  void acceptAgreement();
  /// Opens the agreement window, or fronts the open one.
  void showAgreement();

  /// Quitting: from now on no engine run starts (no refresh, action or
  /// search, nor the next step of a running refresh); running scans, cleanup
  /// lists and searches are stopped, as they change nothing, and a running
  /// action goes on to its end. `finished` runs once no action runs any
  /// more, at once when none does.
  void quit(std::function<void()> finished);
  bool isQuitting() const { return quitting_; }

  // Refresh loop.
  /// One refresh now, or one follow-up when busy; returns at once.
  void rescan();

  // Action requests and confirmation.
  SafetySettings safety(const Repository& repository) const;
  /// Requests the row's primary action, if it has one.
  void activate(const Repository& repository);
  /// Waits behind a running refresh, then checks the request against the current rows.
  void request(const QString& verb, const Repository& repository,
               const std::optional<CleanupCandidate>& candidate = std::nullopt,
               bool inSettings = false);
  void confirmAction(const ActionPrompt& prompt, const QString& typedName,
                     bool alwaysPublish = false);
  void dismissActionPrompt();
  /// Remembers the candidate and closes the cleanup sheet.
  void requestCleanup(const CleanupCandidate& candidate);
  /// The cleanup sheet has closed: requests the remembered candidate's cleanup.
  void presentCleanup();

  // Settings.
  /// No path: the defaults of every repository. A path: the override of the
  /// repository holding it, which replaces the key in force for that
  /// repository with one under the path (all unset removes it), leaving any
  /// other key of it to the user; written once the engine accepts the file
  /// it gives. `settings` is the record on show with
  /// the user's change: only the switches it changes are written, into the
  /// record the file holds then.
  void setSafety(const SafetySettings& settings, const std::optional<QString>& repositoryPath);
  /// Offsets into repositoryRepresentatives(), with the usual list-move rule.
  void moveRepositories(const QSet<int>& source, int destination);
  void setInterval(qint64 seconds);
  /// Writes a configuration made elsewhere (the setup assistant, from the
  /// file as it read it a moment before) in the file's place, as every
  /// settings change is written: nothing when the file holds it already,
  /// otherwise the file and then the model take it, the timer restarts and a
  /// rescan follows. Throws the store's error (also when the file cannot be
  /// read any more), or UserFacingFailure before the configuration is loaded;
  /// the configuration stays as it was then.
  void saveConfiguration(const Configuration& configuration);

  // Watched folders and repository searches.
  void addFolders(bool production = false);
  void cancelDiscovery(const QUuid& id);
  void selectRepository(const DiscoveredRepository& repository, const QUuid& id, bool selected);
  void selectAllRepositories(const QUuid& id, bool selected);
  void setWatchFolders(bool value, const QUuid& id);
  void addSelectedRepositories(const QUuid& id);
  void removeFolder(const QString& path, bool production = false);
  /// Removes an entry strayEntries() lists, exactly as written: another
  /// entry of the same repository stays.
  void removeStrayEntry(const StrayEntry& entry);

 signals:
  void configurationChanged();
  void repositoriesChanged();
  void scanIssuesChanged();
  void actionErrorsChanged();
  void isBusyChanged();
  void isRefreshingChanged();
  void isStaleChanged();
  void isCheckingSettingsChanged();
  void configurationLoadedChanged();
  void configurationFaultChanged();
  void lastScanChanged();
  void hasRefreshedChanged();
  void errorMessageChanged();
  void actionPromptChanged();
  void settingsActionPromptChanged();
  void cleanupSelectionChanged();
  void cleanupCandidatesChanged();
  void hasAcceptedAgreementChanged();
  void agreementDocumentChanged();
  void agreementErrorChanged();
  void repositorySelectionsChanged();
  void additionMessageChanged();
  void heldActionChanged();
  /// An action the user confirmed or started has ended, before the rescan
  /// that follows it: `verb` on the row with branch key `key`, and what
  /// failed, as it is shown under that row; none when it succeeded.
  void actionFinished(const QString& verb, const QString& key,
                      const std::optional<QString>& failure);

 private:
  // Start-up.
  /// The path of a resource file; throws UserFacingFailure when it is missing.
  QString resource(const QString& name) const;
  void readAgreement(const std::shared_ptr<AgreementStore>& store);
  void startAfterAgreement();

  // The configuration file, which is also edited by hand.
  /// Reads the file with `load`, after writing the defaults when there is
  /// none, and watches it from then on. A file that cannot be read shows
  /// why and stops editing and refreshing; a readable one becomes the
  /// model's configuration and starts them again.
  void readConfigurationFile(Configuration (ConfigurationStore::*load)() const);
  /// Watches the file's folder (saves rename a new file over the old one)
  /// and the file, so that every change made beside the application is
  /// read; again after the folder was removed and made anew.
  void watchConfigurationFile();
  void watchFileItself();
  void configurationFileChanged();
  /// Makes `configuration`, what the file holds now, the model's; a change
  /// restarts the timer and, with `refresh`, rescans.
  void adoptConfiguration(const Configuration& configuration, bool refresh = true);
  /// Makes `change` to the file as it is now and adopts the result; throws
  /// the store's error, with nothing written.
  ConfigurationUpdate saveChange(const ConfigurationChange& change, bool refresh = true);
  /// Runs the quit's `finished` once no engine run that acts is under way.
  void finishQuitWhenIdle();

  // Refresh loop.
  void restartTimer();
  /// Runs one refresh of the current configuration off the main thread.
  void startRefresh();
  /// `number` counts the refreshes started, this one included.
  void applyRefresh(const Configuration& sent, quint64 number,
                    const BackgroundOutcome<WorkspaceRefresh>& outcome);
  void applyRefreshResult(const WorkspaceRefresh& refresh, quint64 number);
  /// Records how the refresh that ended answered: with a report or with the
  /// engine's `refusal` of the file (none when it failed otherwise).
  void setRefreshAnswer(bool reportIsCurrent, const std::optional<QString>& refusal);
  void endRefresh();

  // Actions.
  /// Runs `step` now, or holds it (as `held`) until the running refresh
  /// ends; dropped when the refresh holds another click already.
  void submitAction(const HeldAction& held, std::function<void()> step);
  /// The row on show with `key`, while it still calls for `verb`.
  std::optional<Repository> rowCallingFor(const QString& verb, const QString& key) const;
  /// `prompt` as the rows on show give it now: their row and candidate; none
  /// when the row no longer calls for its verb, the candidate is gone, or
  /// no missing worktree is left to prune.
  std::optional<ActionPrompt> promptNow(const ActionPrompt& prompt) const;
  /// The confirmation a request of `verb` on `repository` needs; none when it runs at once.
  std::optional<ActionPrompt> promptFor(const QString& verb, const Repository& repository,
                                        const std::optional<CleanupCandidate>& candidate) const;
  void showPrompt(const ActionPrompt& prompt, bool inSettings);
  /// Whether the prompt with this id is on show in a sheet.
  bool isShown(const QString& promptID) const;
  void setHeldAction(const std::optional<HeldAction>& held);
  /// Drops a held confirmation whose prompt is no longer on show.
  void releaseHeldConfirmation();
  void requestCurrent(const QString& verb, const Repository& repository,
                      const std::optional<CleanupCandidate>& candidate, bool inSettings);
  void perform(const QString& verb, const Repository& repository,
               const std::optional<QString>& confirmation, bool approvePublish,
               const std::optional<QString>& discardToken);
  /// Applies an action's outcome on the main thread, then rescans.
  void finishAction(const QString& verb, const QString& key,
                    const BackgroundOutcome<EngineActionOutcome>& outcome);

  // Settings.
  /// Makes `change` to the file as it is now and adopts the result; shows
  /// why when it cannot. False when refused or not written.
  bool save(const ConfigurationChange& change);
  /// What writes an accepted change; save() unless given.
  using CheckedWrite = std::function<void(const ConfigurationChange&)>;
  struct CheckedChange {
    ConfigurationChange change;
    CheckedWrite write;
  };
  /// Saves `change` like save(), or through `write`, once the engine has
  /// accepted the file it gives; a refusal is shown and nothing is written.
  /// One change is checked at a time, the others wait in order.
  void saveChecked(ConfigurationChange change, CheckedWrite write = {});
  /// The file as it is now, for a change to be made to it; none, with the
  /// reason shown, when it cannot be read.
  std::optional<Configuration> fileForChange();
  /// Checks the first waiting change, or writes it when it needs no check.
  void checkNextChange();
  void finishCheck(const Configuration& checked, const BackgroundOutcome<bool>& outcome);
  /// `text`, the message of `error`, followed by the entries of the file the
  /// engine refused a run for and where they can be removed, when it names any.
  QString namingStrayEntries(const QString& text, const std::exception& error) const;
  /// strayEntries() worked out anew.
  QList<StrayEntry> currentStrayEntries() const;

  // Folders.
  void findRepositories(const QStringList& folders);
  RepositorySelection* selection(const QUuid& id);
  /// Changes the first selection with this id and announces it; false when there is none.
  bool updateSelection(const QUuid& id, const std::function<void(RepositorySelection&)>& change);
  /// One event of a running search, on the main thread.
  void receiveDiscovery(const QUuid& id, const DiscoveryEvent& event);
  /// The search has ended, failed with `failure` or not.
  void endDiscovery(const QUuid& id, const QStringList& folders,
                    const std::optional<QString>& failure);

  // Assignments of published fields, each followed by its signal.
  void setConfiguration(const Configuration& configuration);
  void setRepositories(const QList<Repository>& repositories);
  /// The errors, then the warnings.
  void setScanIssues(const QList<ScanIssue>& errors, const QList<ScanIssue>& warnings);
  void setActionErrors(const ActionErrors& errors);
  /// Both flags first, then their signals, so no observer sees a refresh without busy.
  void setBusy(bool busy, bool refreshing);
  void setStale(bool stale);
  void setCheckingSettings(bool checking);
  void setConfigurationLoaded(bool loaded);
  /// The file cannot be used, for `fault`, and `message` says why.
  void failConfigurationFile(ConfigurationFault fault, const QString& message);
  void setLastScan(const std::optional<QDateTime>& time);
  void setCleanupCandidates(const QList<CleanupCandidate>& candidates);
  void setHasAcceptedAgreement(bool accepted);
  void setAgreementDocument(const std::optional<AgreementDocument>& document);
  void setAgreementError(const std::optional<QString>& error);
  void setRepositorySelections(const QList<RepositorySelection>& selections);
  void setAdditionMessage(const std::optional<QString>& message);
  /// Assigns and signals, unless the value is unchanged; what was `derived`
  /// from the field is forgotten before anyone hears of the change.
  template <typename T, typename... Derived>
  void publish(T& field, const T& value, void (AppModel::*changed)(), Derived&... derived) {
    if (samePublishedValue(field, value)) return;
    field = value;
    (derived.reset(), ...);
    emit(this->*changed)();
  }

  Configuration configuration_{{}, {}, 60};
  QList<Repository> repositories_;
  QList<ScanIssue> scanIssues_;
  QList<ScanIssue> scanErrors_;
  ActionErrors actionErrors_;
  bool isBusy_ = false;
  bool isRefreshing_ = false;
  bool isStale_ = true;
  bool isCheckingSettings_ = false;
  bool configurationLoaded_ = false;
  ConfigurationFault configurationFault_ = ConfigurationFault::None;
  std::optional<QDateTime> lastScan_;
  bool hasRefreshed_ = false;
  std::optional<QString> errorMessage_;
  std::optional<ActionPrompt> actionPrompt_;
  std::optional<ActionPrompt> settingsActionPrompt_;
  std::optional<QString> cleanupSelection_;
  QList<CleanupCandidate> cleanupCandidates_;
  /// MenuPresentation::cleanupRepositories of the two above, once asked.
  mutable std::optional<QSet<QString>> cleanupRepositories_;
  bool hasAcceptedAgreement_ = false;
  std::optional<AgreementDocument> agreementDocument_;
  std::optional<QString> agreementError_;
  QList<RepositorySelection> repositorySelections_;
  std::optional<QString> additionMessage_;

  /// One handle per running folder search, by selection id.
  QMap<QUuid, std::shared_ptr<DiscoveryCancellation>> discoveries_;
  /// The folder panel is open; one at a time.
  bool folderPanelOpen_ = false;
  /// Settings changes waiting for the engine's look, the first one under it.
  QList<CheckedChange> checkedChanges_;
  /// Refreshes started so far; each refresh knows its number.
  quint64 refreshesStarted_ = 0;
  /// The refusal of a checked change on show, and how many refreshes had
  /// started when it came: a refresh that started before it saw none of it
  /// and leaves it on show.
  std::optional<std::pair<QString, quint64>> refusalShown_;
  /// How the last refresh that ended answered: with a report, which
  /// `repositories_` holds, or with the engine's refusal of the file.
  bool reportIsCurrent_ = false;
  std::optional<QString> refreshRefusal_;
  /// strayEntries() of the two above, the rows and the configuration, once asked.
  mutable std::optional<QList<StrayEntry>> strayEntries_;
  /// A rescan was asked for while busy.
  bool needsRescan_ = false;
  std::unique_ptr<Updater> updater_;
  std::optional<AgreementGate> agreementGate_;
  bool agreementWindowOpen_ = false;
  ConfigurationStore store_;
  EngineClient client_;
  std::shared_ptr<WindowPresenter> presenter_;
  std::unique_ptr<RefreshTimer> timer_;
  /// Reports changes of the configuration file; none until start-up reads it.
  std::unique_ptr<QFileSystemWatcher> fileWatcher_;
  QString resourcesFolder_;
  /// The candidate chosen in the cleanup sheet, taken once the sheet has closed.
  std::optional<CleanupCandidate> pendingCleanup_;
  RefreshActionQueue refreshActions_;
  std::optional<HeldAction> heldAction_;
  /// Every engine run starts through it, so quitting can stop them.
  std::shared_ptr<ShutdownLauncher> launcher_;
  bool quitting_ = false;
  std::function<void()> quitFinished_;
};

}  // namespace orvane
