#pragma once

// The first setup step, "Find your repositories": the folders to search,
// each search's progress and problems, the filter, and what was found. It
// shows one selection snapshot with the host's live filter text and sends
// every user action as one intent.

#include <QLabel>
#include <QScrollArea>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <optional>

#include "app/ui/setup/onboarding_selection_parts.h"

namespace orvane {

class OnboardingFindView : public QWidget {
  Q_OBJECT

 public:
  OnboardingFindView(const OnboardingSelectionSnapshot& snapshot, const QString& filter,
                     OnboardingSelectionSend send, QWidget* parent = nullptr);

  /// Shows a newer snapshot or filter text; cards and rows stay by id.
  void display(const OnboardingSelectionSnapshot& snapshot, const QString& filter);

 private:
  using Row = OnboardingListEntry<OnboardingSelectionRowLabel>;

  OnboardingSelectionSend send_;
  std::optional<OnboardingSelectionSnapshot> shown_;  // drawn again, it changes nothing
  OnboardingSearchControls* controls_;
  OnboardingResultFilter* filter_;
  QScrollArea* list_;
  QLabel* getStarted_;
  setup::KeyedColumn<QUuid, OnboardingSourceRow> sources_;
  OnboardingPartialSearchNotice* notice_;
  QLabel* foundCount_;
  OnboardingEmptyResults* empty_;
  setup::KeyedColumn<QString, Row> rows_;
  QLabel* watchingTitle_;
  setup::KeyedColumn<QString, Row> watching_;
};

}  // namespace orvane
