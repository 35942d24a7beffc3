#pragma once

// Setup step 4, "A few things to check": for each repository being added,
// its check and what its inspection found; for each searched folder, the
// folders that could not be read. Each item can be ignored for this setup,
// resolved with guidance or checked again; nothing holds back "Next".

#include <QGroupBox>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QSet>
#include <QUuid>

#include <functional>
#include <optional>

#include "app/core/setup/onboarding_draft.h"
#include "app/core/setup/onboarding_screen_context.h"
#include "app/core/setup/onboarding_screen_state.h"
#include "app/ui/setup/onboarding_problem_row.h"
#include "app/ui/setup/onboarding_step_layout.h"
#include "app/ui/setup/setup_widgets.h"

namespace orvane {

class OnboardingCheckLabel;
class OnboardingRepositoryLabel;

/// The host-held record of ignored folder issues: read afresh on every
/// draw, written back whole after each change.
struct OnboardingDismissalsBinding {
  std::function<OnboardingSourceIssueDismissals()> read;
  std::function<void(const OnboardingSourceIssueDismissals&)> write;
};

/// The "Folder access" group of one searched folder.
class OnboardingSourceProblemsView : public QGroupBox {
  Q_OBJECT

 public:
  struct Actions {
    std::function<bool(const OnboardingIssue&)> isIgnored;
    std::function<void(const OnboardingIssue&)> ignore;
    std::function<void()> searchStarted;
    std::function<void()> check;
    std::function<void()> remove;
    std::function<void()> addFolders;
    std::function<void()> open;
  };

  explicit OnboardingSourceProblemsView(Actions actions, QWidget* parent = nullptr);
  /// `jobID`: the root's live search, if any. A new search or changed issues
  /// close every open guidance; a new search also forgets the ignored issues.
  void display(const OnboardingRoot& root, const std::optional<QUuid>& jobID);

  const QSet<int>& resolving() const { return resolving_; }

 private:
  struct Entry {
    QWidget* widget;
    setup::SelectableText* path;
    setup::DetailsDisclosure* error;
    QWidget* ignored;
    QPushButton* ignore;
    QPushButton* resolve;
    QWidget* guidance;
    QPushButton* check;
  };
  /// One entry per issue, by position: kept ones show their issue's texts,
  /// so an open "Details" and the focus stay where they are.
  void showEntries();
  QWidget* makeEntry(int position);
  void render();

  Actions actions_;
  OnboardingRoot root_;
  bool shown_ = false;
  std::optional<QUuid> jobID_;
  QSet<int> resolving_;
  QVBoxLayout* entries_;
  QList<Entry> widgets_;
};

/// The box of one repository being added.
class OnboardingProblemsRepositoryBox : public QGroupBox {
  Q_OBJECT

 public:
  explicit OnboardingProblemsRepositoryBox(const OnboardingProblemActions& actions,
                                           QWidget* parent = nullptr);
  void display(const OnboardingDraft& draft, const OnboardingScreenContext& context,
               const OnboardingRow& row, const QList<OnboardingReviewStatus>& statuses);

 private:
  const OnboardingProblemActions& actions_;
  QString id_;
  OnboardingRepositoryLabel* label_;
  QLabel* message_;
  OnboardingCheckLabel* check_;
  QWidget* failure_;
  setup::DetailsDisclosure* error_;
  setup::KeyedColumn<QString, OnboardingProblemRow> findings_;
  QPushButton* checkAgain_;
};

class OnboardingProblemsView : public OnboardingStepLayout {
  Q_OBJECT

 public:
  OnboardingProblemsView(const OnboardingDraft& draft, OnboardingDismissalsBinding sourceDismissals,
                         const OnboardingScreenContext& context,
                         const QList<OnboardingReviewStatus>& reviewStatuses,
                         OnboardingProblemActions actions, std::function<void()> back,
                         std::function<void()> next, std::function<void()> cancel,
                         QWidget* parent = nullptr);

  /// Shows a newer draft, context, answers or dismissals.
  void display(const OnboardingDraft& draft, const OnboardingScreenContext& context,
               const QList<OnboardingReviewStatus>& reviewStatuses);

 private:
  /// Applies one change to a copy of the bound record and writes it back;
  /// changes made while drawing wait until the drawing is done.
  void changeDismissals(const std::function<void(OnboardingSourceIssueDismissals&)>& change);

  OnboardingDismissalsBinding dismissals_;
  OnboardingProblemActions actions_;
  QUuid session_;  // the shown draft's, for the source issues' dismissals
  bool drawing_ = false;
  QList<std::function<void(OnboardingSourceIssueDismissals&)>> pending_;
  QLabel* accessSummary_;
  setup::KeyedColumn<QUuid, OnboardingSourceProblemsView> sources_;
  setup::KeyedColumn<QString, OnboardingProblemsRepositoryBox> boxes_;
  QLabel* nothingSelected_;
};

}  // namespace orvane
