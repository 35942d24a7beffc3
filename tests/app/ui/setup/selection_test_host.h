#pragma once

// A small host for the find and choose steps in tests: it keeps a draft and
// the live filter, applies every intent the step sends, records it, and
// hands the step a fresh snapshot afterwards, as the real host does.

#include <QList>
#include <QString>

#include <functional>
#include <memory>

#include "app/core/setup/onboarding_selection_intent.h"
#include "app/core/setup/onboarding_selection_snapshot.h"
#include "tests/app/ui/setup/setup_view_checks.h"

namespace orvane::testing {

struct SelectionTestHost {
  explicit SelectionTestHost(OnboardingDraft draft) : draft(std::move(draft)) {}

  OnboardingSelectionSnapshot snapshot() const {
    return OnboardingSelectionSnapshot::make(draft, filter).result();
  }
  std::function<void(const OnboardingSelectionIntent&)> send() {
    return [this](const OnboardingSelectionIntent& intent) {
      sent.append(intent);
      if (!applies) return;
      const OnboardingSelectionEffect effect = intent.apply(draft);
      if (effect.filter) filter = *effect.filter;
      if (redraw) redraw();
    };
  }

  OnboardingDraft draft;
  QString filter;
  QList<OnboardingSelectionIntent> sent;
  /// Whether sent intents reach the draft; off, the step keeps what it shows.
  bool applies = true;
  /// Shows the new state on the step under test.
  std::function<void()> redraw;
};

/// A find or choose step over a test host, laid out in the smallest window.
template <typename View>
struct SelectionStep {
  explicit SelectionStep(OnboardingDraft draft, const QString& filter = {})
      : host(std::move(draft)) {
    host.filter = filter;
    view = std::make_unique<View>(host.snapshot(), host.filter, host.send());
    host.redraw = [this] { view->display(host.snapshot(), host.filter); };
    layOut(*view, {660, 500});
  }
  QUuid root(int index) const { return host.draft.roots().at(index).id; }

  SelectionTestHost host;
  std::unique_ptr<View> view;
};

}  // namespace orvane::testing
