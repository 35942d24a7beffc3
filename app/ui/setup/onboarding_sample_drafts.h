#pragma once

// Fixed setup drafts for the pictures of the setup steps and for their
// tests: each is built through the draft's own operations and events, so it
// is a state a real setup can reach.

#include <QList>
#include <QString>

#include "app/core/setup/onboarding_draft.h"

namespace orvane {

struct OnboardingSampleDraft {
  /// Names the picture: "searching", "found", "empty", "issues", "editing",
  /// "saving", "saved", "failed".
  QString phase;
  OnboardingDraft draft;
};

namespace OnboardingSampleDrafts {
/// A search of ~/src still running, two repositories found so far.
OnboardingDraft searching();
/// Both searches complete: four found, one of them watched already, the
/// others checked, one with a merged branch to review.
OnboardingDraft found();
/// A complete search that found nothing.
OnboardingDraft empty();
/// A search stopped with unreadable folders, and chosen repositories whose
/// checks found things to look at, one check failed and one running.
OnboardingDraft withIssues();
/// `found()` with choices made: a production repository, own controls,
/// guarded branches and a requested review.
OnboardingDraft editing();
OnboardingDraft saving();
OnboardingDraft saved();
OnboardingDraft failed();

/// Every sample, in the order above.
QList<OnboardingSampleDraft> all();
}  // namespace OnboardingSampleDrafts

}  // namespace orvane
