#pragma once

// Setup step 5: before saving, what setup will save (a card per repository
// to be added, what still needs attention, the folders that will not be
// watched, the requested reviews) and the button that saves; while saving,
// progress; once saved, how many repositories are watched and where the
// application lives.

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <functional>
#include <optional>

#include "app/core/setup/onboarding_draft.h"
#include "app/core/setup/onboarding_screen_context.h"
#include "app/core/setup/onboarding_screen_state.h"
#include "app/ui/setup/onboarding_step_layout.h"
#include "app/ui/setup/setup_widgets.h"

namespace orvane {

class OnboardingCheckLabel;
class OnboardingRepositoryLabel;
class OnboardingSafetySummary;

namespace setup {
class SymbolLabel;
}

struct OnboardingDoneActions {
  std::function<void()> finish;
  std::function<void()> back;
  std::function<void()> cancel;
  std::function<void()> reviewRepairs;
  /// None where there is no menu to open.
  std::function<void()> openMenu;
  std::function<void()> close;
};

/// The card of one repository the setup adds.
class OnboardingDoneRepositoryCard : public QGroupBox {
  Q_OBJECT

 public:
  explicit OnboardingDoneRepositoryCard(QWidget* parent = nullptr);
  void display(const OnboardingDraft& draft, const OnboardingScreenContext& context,
               const OnboardingRow& row);

 private:
  OnboardingRepositoryLabel* label_;
  setup::SymbolLabel* production_;
  OnboardingSafetySummary* summary_;
  OnboardingCheckLabel* check_;
  QLabel* message_;
};

/// One requested review: its line and, once its repair was asked for, what
/// became of it: repaired, found gone, or why it failed.
class OnboardingReviewLine : public QWidget {
  Q_OBJECT

 public:
  explicit OnboardingReviewLine(QWidget* parent = nullptr);
  void display(const QString& line, const OnboardingRepairs& repairs,
               const OnboardingReview& review);

 private:
  QLabel* line_;
  QLabel* outcome_;
  QLabel* failure_;
};

class OnboardingDoneView : public OnboardingStepLayout {
  Q_OBJECT

 public:
  OnboardingDoneView(const OnboardingDraft& draft, const OnboardingScreenContext& context,
                     const OnboardingSourceIssueDismissals& sourceDismissals,
                     std::optional<qint64> savedRepositoryCount, OnboardingDoneActions actions,
                     QWidget* parent = nullptr);

  /// `repairs`: what the reviews run after saving came to.
  void display(const OnboardingDraft& draft, const OnboardingScreenContext& context,
               const OnboardingSourceIssueDismissals& sourceDismissals,
               std::optional<qint64> savedRepositoryCount,
               const OnboardingRepairs& repairs = OnboardingRepairs());

  /// "Orvane", or "Orvane" and the count when it is known.
  static QString badgeText(const std::optional<qint64>& waitingCount);
  /// "3 findings need attention · 2 checks incomplete", each in the
  /// singular for one.
  static QString attentionLine(qint64 findings, qint64 incompleteChecks);
  /// The line of one requested review: name, title and target.
  static QString reviewLine(const OnboardingDraft& draft, const OnboardingReview& review);

 private:
  OnboardingDoneActions actions_;
  QWidget* savedCount_;
  QLabel* watching_;
  QWidget* illustration_ = nullptr;
  QLabel* badge_;
  QLabel* accessSummary_;
  setup::KeyedColumn<QString, OnboardingDoneRepositoryCard> cards_;
  QLabel* nothingAdded_;
  QLabel* attention_;
  QLabel* incomplete_;
  QWidget* unwatched_;
  // Kept across redraws, so that a path being selected stays selected.
  setup::KeyedColumn<QUuid, setup::SelectableText> unwatchedPaths_;
  QLabel* noReviews_;
  setup::KeyedColumn<qsizetype, OnboardingReviewLine> reviewLines_;  // by position in the list
  QWidget* saveError_;
  setup::SelectableText* saveErrorText_;
  QWidget* saving_;
  QPushButton* cancel_;
  QPushButton* back_;
  QPushButton* finish_;
  QPushButton* reviewRepairs_;
  QPushButton* openMenu_;
  QPushButton* done_;
};

}  // namespace orvane
