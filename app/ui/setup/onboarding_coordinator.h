#pragma once

// The host of the setup assistant: it owns the one draft, runs the reads the
// draft hands out and feeds their events back, keeps the find and choose
// steps' snapshot and the review answers current, and saves the finish. All
// of it on the main thread, in the order things arrive.

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "app/core/setup/onboarding_draft.h"
#include "app/core/setup/onboarding_repairs.h"
#include "app/core/setup/onboarding_screen_context.h"
#include "app/core/setup/onboarding_screen_state.h"
#include "app/core/setup/onboarding_selection_intent.h"
#include "app/core/setup/onboarding_selection_snapshot.h"
#include "app/core/setup/onboarding_services.h"

template <typename T>
class QFutureWatcher;

namespace orvane {

/// What the host needs of the application around it.
struct OnboardingHostServices {
  std::shared_ptr<OnboardingReadService> reads;
  std::shared_ptr<OnboardingCommitService> commits;
  std::shared_ptr<OnboardingReviewService> reviews;
  /// The persisted settings as setup sees them; read once, when setup begins.
  std::function<OnboardingSettings()> settings;
  /// The repositories watched already, as the last scan shows them; read
  /// once, when setup begins, to be listed before any folder is searched.
  std::function<QList<OnboardingRepository>()> watchedRepositories;
  using FolderChoice = std::function<void(std::optional<QStringList>)>;
  /// Lets the user choose folders; calls back with them, or none when cancelled.
  std::function<void(FolderChoice)> chooseFolders;
  /// Shows a folder in the file browser.
  std::function<void(const QString&)> openFolder;
  /// Opens the application's menu; none where it has none to open.
  std::function<void()> openMenu;
  /// Runs the repairs requested during setup, once it is saved.
  std::function<void(const QList<OnboardingReview>&)> reviewRepairs;
  using SnapshotBuild =
      std::function<QFuture<OnboardingSelectionSnapshot>(const OnboardingDraft&, const QString&)>;
  /// Builds a selection snapshot off the main thread; none means
  /// OnboardingSelectionSnapshot::make.
  SnapshotBuild buildSnapshot;
};

class OnboardingCoordinator : public QObject {
  Q_OBJECT

 public:
  /// The five steps, numbered as they are shown.
  enum class Step { Find = 1, Choose, Safety, Findings, Done };

  /// Starts a new setup session over the settings as they are now.
  explicit OnboardingCoordinator(OnboardingHostServices services, QObject* parent = nullptr);
  /// Cancels every read still running.
  ~OnboardingCoordinator() override;

  // What the steps show.
  const OnboardingDraft& draft() const { return draft_; }
  /// The newest snapshot built for the live filter text from a draft that
  /// holds every change the user made on the find and choose steps; none
  /// until the first is in.
  const std::optional<OnboardingSelectionSnapshot>& snapshot() const { return snapshot_; }
  /// The live filter text, as the user typed it; the snapshot may still be
  /// one built for an earlier text.
  const QString& filter() const { return filter_; }
  /// The review answers for the current draft revision.
  const QList<OnboardingReviewStatus>& reviewStatuses() const { return reviewStatuses_; }
  const OnboardingSourceIssueDismissals& sourceDismissals() const { return sourceDismissals_; }
  /// The findings step's binding writes the whole value back here.
  void setSourceDismissals(const OnboardingSourceIssueDismissals& dismissals);
  OnboardingScreenContext context() const;
  Step step() const { return step_; }
  /// How many repositories are watched once the setup is saved, those added
  /// elsewhere meanwhile included; none until then.
  const std::optional<qint64>& savedRepositoryCount() const { return savedRepositoryCount_; }
  bool canOpenMenu() const { return bool(services_.openMenu); }
  /// What the repairs run after saving came to.
  const OnboardingRepairs& repairs() const { return repairs_; }

  // What the steps send.
  void send(const OnboardingSelectionIntent& intent);
  void send(const OnboardingSafetyIntent& intent);
  void send(const OnboardingProblemIntent& intent);
  /// The answer arrives in reviewStatuses(), stamped with the revision asked for.
  void requestReviewAvailability(const OnboardingReview& review);

  // The steps' closures.
  /// The folder chooser; the folders chosen are added as search roots.
  void chooseFolders();
  /// A new inspection, as soon as fewer than the most allowed are running.
  void checkRepository(const QString& repositoryID);
  void checkSource(const OnboardingScope& scope);
  void removeSource(const OnboardingScope& scope);
  void openFolder(const QString& path);
  void showStep(Step step);
  void back();
  void next();
  /// Stops the reads, empties the setup and closes it.
  void cancel();
  /// Saves: prepares the finish, cancels its reads and commits it, also one
  /// with nothing chosen, whose repositories left out are saved as such.
  void finish();
  /// Asks for the repairs of the reviews still waiting for one.
  void reviewRepairs();
  /// The repair of `review` has run; `failure` says why it failed.
  void repairEnded(const OnboardingReview& review, const std::optional<QString>& failure);
  /// The repair of `review` was not offered: what it was about is gone.
  void repairUnavailable(const OnboardingReview& review);
  void openMenu();
  /// The window closes: the setup ends, saved or not.
  void close();

 signals:
  void draftChanged();
  void snapshotChanged();
  void filterChanged();
  void reviewStatusesChanged();
  void sourceDismissalsChanged();
  void stepChanged();
  void repairsChanged();
  void closed();

 private:
  struct RunningRead {
    OnboardingJob job;
    std::function<void()> cancel;
    QFutureWatcher<OnboardingEvent>* watcher;
  };

  /// After every accepted change: more inspections, fresh answers, a new snapshot.
  void changed();
  /// Runs `work` on the draft and reports a change when its revision moved.
  void changing(const std::function<void()>& work);
  void startReads(const QList<OnboardingJob>& jobs);
  void cancelReads(const QList<OnboardingJob>& jobs);
  void receive(const OnboardingEvent& event);
  void readEnded(const OnboardingJob& job);
  /// Starts inspections of rows never checked, of those asked for again and
  /// of those whose settings changed what an inspection finds.
  void inspectMore();
  std::optional<OnboardingJob> beginInspection(const QString& repositoryID);
  void buildSnapshot();
  void commit(const OnboardingFinish& finish);
  void saveEnded(const OnboardingFinish& finish, QFuture<OnboardingSettings> outcome);

  OnboardingHostServices services_;
  OnboardingDraft draft_;
  Step step_ = Step::Find;
  std::optional<qint64> savedRepositoryCount_;
  QString filter_;
  std::optional<OnboardingSelectionSnapshot> snapshot_;
  // The revision after the user's last change through the find and choose
  // steps: a snapshot built before it would undo that change on screen.
  quint64 userRevision_ = 0;
  bool snapshotBuilding_ = false;
  bool snapshotOutdated_ = false;
  QList<OnboardingReviewStatus> reviewStatuses_;
  OnboardingSourceIssueDismissals sourceDismissals_;
  OnboardingRepairs repairs_;
  QHash<QUuid, RunningRead> reads_;  // by job id
  QStringList rechecks_;             // asked to check again while the limit was reached
  QHash<QString, SafetySettings> inspectedUnder_;      // by row: its last inspection's settings
  QHash<QString, QList<OnboardingReview>> requeued_;  // by row: repairs to queue again
  bool choosingFolders_ = false;
  bool closed_ = false;
};

}  // namespace orvane
