#pragma once

// One finding of one repository's inspection on the findings step: ignore
// it, open guidance on resolving it, open the folder, check again and, where
// a review after setup fits it, request that review once the host says it
// can be offered for the draft as it is now.

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <optional>

#include "app/core/setup/onboarding_draft.h"
#include "app/core/setup/onboarding_screen_state.h"
#include "app/ui/setup/setup_widgets.h"

namespace orvane {

class ActivityIndicator;

namespace setup {
class SymbolLabel;
}

/// What the findings step and its rows hand to the host.
struct OnboardingProblemActions {
  std::function<void(const OnboardingReview&)> requestAvailability;
  std::function<void(const OnboardingProblemIntent&)> send;
  std::function<void(const QString& repositoryID)> checkRepository;
  std::function<void(const OnboardingScope&)> checkSource;
  std::function<void(const OnboardingScope&)> removeSource;
  std::function<void()> addFolders;
  std::function<void(const QString& path)> openFolder;
};

class OnboardingProblemRow : public QWidget {
  Q_OBJECT

 public:
  /// `actions` outlives the row.
  explicit OnboardingProblemRow(const OnboardingProblemActions& actions, QWidget* parent = nullptr);

  /// Shows the finding in a newer draft. Each change of the draft's revision
  /// while the guidance is open asks again for the review's availability.
  void display(const OnboardingDraft& draft, const OnboardingRow& row,
               const OnboardingFinding& finding, const QList<OnboardingReviewStatus>& statuses);

  bool isResolving() const { return resolving_; }
  /// "onboarding.queue." + repository id + "." + finding id.
  static QString reviewButtonName(const OnboardingReview& review);

 private:
  bool isIgnored() const;
  void render();
  void requestIfOpen();

  const OnboardingProblemActions& actions_;
  std::optional<OnboardingDraft> draft_;
  std::optional<OnboardingRow> row_;
  std::optional<OnboardingFinding> finding_;
  QList<OnboardingReviewStatus> statuses_;
  bool resolving_ = false;

  QLabel* message_;
  QLabel* ignored_;
  QPushButton* ignore_;
  QPushButton* resolve_;
  setup::SymbolLabel* queued_;
  setup::DetailsDisclosure* details_;
  QWidget* guidance_;
  QLabel* guidanceText_;
  setup::SelectableText* target_;
  QPushButton* check_;
  QPushButton* review_;
  QWidget* folderRow_;
  QToolButton* removeSource_;
  QList<std::pair<QUuid, QString>> menuSources_;
  QWidget* checking_;
  QLabel* availabilityText_;
  QLabel* availabilityHint_;
};

}  // namespace orvane
