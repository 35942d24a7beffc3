#pragma once

// The repositories the last three steps show: those this setup adds.

#include <QList>
#include <QStringList>

#include "app/core/setup/onboarding_screen_state.h"

namespace orvane {

/// Chosen and not watched yet, in the draft's order.
inline QList<OnboardingRow> addedRows(const OnboardingDraft& draft) {
  return OnboardingCompletionState::addedRows(draft);
}

inline QStringList idsOf(const QList<OnboardingRow>& rows) {
  QStringList ids;
  for (const OnboardingRow& row : rows) ids.append(row.id());
  return ids;
}

}  // namespace orvane
