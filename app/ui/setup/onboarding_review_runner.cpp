#include "app/ui/setup/onboarding_review_runner.h"

#include <algorithm>
#include <utility>

#include "app/core/configuration/file_system_path.h"
#include "app/ui/model/app_model.h"

namespace orvane {
namespace {

bool ofRepository(const Repository& row, const QString& repositoryID) {
  return FileSystemPath::canonical(row.repoPath) == FileSystemPath::canonical(repositoryID);
}

}  // namespace

OnboardingReviewRunner::OnboardingReviewRunner(AppModel& model,
                                               std::function<void()> showConfirmation,
                                               QObject* parent)
    : QObject(parent), model_(model), showConfirmation_(std::move(showConfirmation)) {
  // A confirmed action leaves the prompt before it marks the model busy, so
  // the next offer waits for the event loop.
  for (auto changed : {&AppModel::isBusyChanged, &AppModel::isRefreshingChanged,
                       &AppModel::isStaleChanged, &AppModel::heldActionChanged,
                       &AppModel::settingsActionPromptChanged}) {
    connect(&model_, changed, this, &OnboardingReviewRunner::offerSoon);
  }
  connect(&model_, &AppModel::actionFinished, this, &OnboardingReviewRunner::actionFinished);
  // Confirming clears the prompt just before the action starts; what is
  // left once that call is over says whether the offer was taken.
  connect(&model_, &AppModel::settingsActionPromptChanged, this,
          &OnboardingReviewRunner::forgetSkippedOffer, Qt::QueuedConnection);
}

void OnboardingReviewRunner::run(const QList<OnboardingReview>& reviews) {
  for (const OnboardingReview& review : reviews) {
    const bool waits = std::any_of(waiting_.cbegin(), waiting_.cend(),
                                   [&](const OnboardingReview& w) { return w.covers(review); });
    if (!waits) waiting_.append(review);
  }
  // The click is answered now: with the confirmation when the rows on show
  // hold what it is about, else with the window it will open in.
  if (!offerNext() && !waiting_.isEmpty() && showConfirmation_) showConfirmation_();
}

void OnboardingReviewRunner::offerSoon() {
  if (offerQueued_ || (waiting_.isEmpty() && !failed_)) return;
  offerQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        offerQueued_ = false;
        offerNext();
      },
      Qt::QueuedConnection);
}

bool OnboardingReviewRunner::offerNext() {
  if (failed_ && !answerFailure()) return false;
  // A refresh alone does not hold a confirmation back: confirming it waits.
  if (model_.actionsBlocked() || model_.settingsActionPrompt() || model_.actionPrompt()) {
    return false;
  }
  while (!waiting_.isEmpty()) {
    const std::optional<ActionPrompt> prompt = promptFor(waiting_.first(), model_);
    if (!prompt) {
      // The refresh may bring what the rows on show lack (a repository setup just added).
      if (model_.isRefreshing()) return false;
      emit reviewUnavailable(waiting_.takeFirst());
      continue;
    }
    offered_.emplace(Offer{waiting_.takeFirst(), *prompt});
    model_.setSettingsActionPrompt(prompt);
    if (showConfirmation_) showConfirmation_();
    return true;
  }
  return false;
}

void OnboardingReviewRunner::actionFinished(const QString& verb, const QString& key,
                                            const std::optional<QString>& failure) {
  if (!offered_ || offered_->prompt.id() != ActionPrompt::id(verb, key)) return;
  Offer offer = *std::exchange(offered_, std::nullopt);
  if (!failure) {
    emit reviewEnded(offer.review, std::nullopt);
    return;
  }
  // The engine refuses what changed since the rows were read, and the
  // refresh after every action reads them again: what they show then answers.
  failed_.emplace(std::move(offer), *failure);
  offerSoon();
}

bool OnboardingReviewRunner::answerFailure() {
  if (model_.isBusy()) return false;  // the refresh after the action is not in yet
  const auto [offer, failure] = *std::exchange(failed_, std::nullopt);
  // Stale rows tell nothing new; the failure stands.
  const std::optional<ActionPrompt> now =
      model_.isStale() ? std::optional(offer.prompt) : promptFor(offer.review, model_);
  if (!now) {
    emit reviewUnavailable(offer.review);
    return true;
  }
  emit reviewEnded(offer.review, failure);
  if (*now != offer.prompt) {
    // What it is about has changed: it is asked again on what is there now.
    waiting_.removeIf([&](const OnboardingReview& w) { return offer.review.covers(w); });
    waiting_.prepend(offer.review);
  }
  return true;
}

void OnboardingReviewRunner::forgetSkippedOffer() {
  if (!offered_) return;
  const QString offeredID = offered_->prompt.id();
  const auto shown = [&](const std::optional<ActionPrompt>& prompt) {
    return prompt && prompt->id() == offeredID;
  };
  const std::optional<HeldAction>& held = model_.heldAction();
  if (shown(model_.settingsActionPrompt()) || shown(model_.actionPrompt()) || model_.isActing() ||
      (held && held->promptID() == offeredID)) {
    return;
  }
  offered_.reset();
}

std::optional<ActionPrompt> OnboardingReviewRunner::promptFor(const OnboardingReview& review,
                                                              const AppModel& model) {
  switch (review.kind) {
    case OnboardingReviewKind::PruneWorktrees:
      for (const Repository& row : model.repositories()) {
        if (ofRepository(row, review.repositoryID) && row.canPruneWorktrees()) {
          return ActionPrompt{QStringLiteral("prune-worktrees"), row, std::nullopt};
        }
      }
      break;
    case OnboardingReviewKind::Cleanup:
      for (const CleanupCandidate& candidate : model.cleanupCandidates()) {
        if (candidate.branch != review.target) continue;
        for (const Repository& row : model.repositories()) {
          if (row.id() == candidate.id() && ofRepository(row, review.repositoryID)) {
            return ActionPrompt{QStringLiteral("cleanup"), row, candidate};
          }
        }
      }
      break;
    case OnboardingReviewKind::Publish:
      for (const Repository& row : model.repositories()) {
        if (ofRepository(row, review.repositoryID) && row.branch == review.target &&
            row.noUpstream && !row.detached) {
          return ActionPrompt{QStringLiteral("publish"), row, std::nullopt};
        }
      }
      break;
  }
  return std::nullopt;
}

}  // namespace orvane
