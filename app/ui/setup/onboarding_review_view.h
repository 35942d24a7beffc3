#pragma once

// The second setup step, "Choose what to watch": tick the found
// repositories, tick or clear all listed at once, order and remove them,
// and still manage the searched folders. Like the find step it shows one
// selection snapshot with the host's live filter text and sends intents.

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <optional>

#include "app/ui/setup/onboarding_selection_parts.h"

namespace orvane {

namespace setup {
class SymbolButton;
}

/// One found repository not yet watched: its checkbox, label, arrows and "Remove".
class OnboardingEditableRepositoryRow : public QWidget {
  Q_OBJECT

 public:
  explicit OnboardingEditableRepositoryRow(OnboardingSelectionSend send, QWidget* parent = nullptr);
  void display(const OnboardingSelectionSnapshot::Row& row);

 private:
  OnboardingSelectionSend send_;
  QString id_;
  QCheckBox* watch_;
  OnboardingSelectionRowLabel* label_;
  setup::SymbolButton* up_;
  setup::SymbolButton* down_;
  QPushButton* remove_;
};

class OnboardingReviewView : public QWidget {
  Q_OBJECT

 public:
  OnboardingReviewView(const OnboardingSelectionSnapshot& snapshot, const QString& filter,
                       OnboardingSelectionSend send, QWidget* parent = nullptr);

  void display(const OnboardingSelectionSnapshot& snapshot, const QString& filter);

  /// Whether the two filter texts are the same text, canonically equivalent
  /// forms included.
  static bool sameFilter(const QString& a, const QString& b);

 private:
  using Editable = OnboardingListEntry<OnboardingEditableRepositoryRow>;
  using Watched = OnboardingListEntry<OnboardingSelectionRowLabel>;

  OnboardingSelectionSend send_;
  // The snapshot on screen: drawn again, it changes nothing, so a box the
  // user just ticked keeps its tick until a snapshot holding it comes.
  std::optional<OnboardingSelectionSnapshot> shown_;
  OnboardingSearchControls* controls_;
  OnboardingResultFilter* filter_;
  QWidget* bulk_;
  QLabel* selectedCount_;
  QScrollArea* list_;
  OnboardingPartialSearchNotice* notice_;
  setup::DisclosureGroup* folders_;
  setup::KeyedColumn<QUuid, OnboardingSourceRow> sources_;
  OnboardingEmptyResults* empty_;
  setup::KeyedColumn<QString, Editable> rows_;
  QWidget* watchingHeader_;
  setup::KeyedColumn<QString, Watched> watching_;
};

}  // namespace orvane
