#pragma once

// The repairs requested during setup, run after it was saved: one at a time,
// each as a confirmation of the application's own action, in the settings
// prompt, on the repository as its latest scan shows it. Pruning
// removes every missing worktree record of a repository at once, so a
// repository's prunes are offered as one.

#include <QList>
#include <QObject>

#include <functional>
#include <optional>

#include "app/core/scan/action_prompt.h"
#include "app/core/setup/onboarding_review.h"

namespace orvane {

class AppModel;

class OnboardingReviewRunner : public QObject {
  Q_OBJECT

 public:
  /// `showConfirmation` shows the model's settings prompt, or, while there is
  /// none yet, brings the window it will show in to the front.
  OnboardingReviewRunner(AppModel& model, std::function<void()> showConfirmation,
                         QObject* parent = nullptr);

  /// Queues `reviews` behind those still waiting, leaving out those a
  /// waiting one does already; each is offered once no action runs, the rows
  /// are not stale, and no other confirmation shows. During a refresh the
  /// rows on show serve, when they hold what it is about. A repair whose
  /// action failed is read again on the rows of the refresh that follows
  /// it: found gone, it is unavailable; changed there, its failure is told
  /// and it is offered again at once, as asking for it again would.
  void run(const QList<OnboardingReview>& reviews);
  const QList<OnboardingReview>& waiting() const { return waiting_; }

  /// The confirmation that carries out `review` now; none when what it was
  /// about is gone (published, removed or pruned meanwhile).
  static std::optional<ActionPrompt> promptFor(const OnboardingReview& review,
                                               const AppModel& model);

 signals:
  /// The action `review` was offered for was confirmed and has ended;
  /// `failure` says why it failed, none when it succeeded. A failure is told
  /// once the refresh after it is in, and only when that still shows what
  /// the review is about.
  void reviewEnded(const OnboardingReview& review, const std::optional<QString>& failure);
  /// `review` is not offered: the rows on show hold nothing it is about, or,
  /// after its action failed, the rows of the refresh that followed hold nothing.
  void reviewUnavailable(const OnboardingReview& review);

 private:
  /// Offers the first waiting review that can be offered now; true when it did.
  bool offerNext();
  /// Answers for the repair whose action failed, once the refresh after it
  /// is in; false while it is still to come.
  bool answerFailure();
  void offerSoon();
  void actionFinished(const QString& verb, const QString& key,
                      const std::optional<QString>& failure);
  /// Forgets the review on offer once its confirmation has gone without an action.
  void forgetSkippedOffer();

  AppModel& model_;
  std::function<void()> showConfirmation_;
  QList<OnboardingReview> waiting_;
  struct Offer {
    OnboardingReview review;
    ActionPrompt prompt;
  };
  /// The review whose confirmation was offered last, with that prompt.
  std::optional<Offer> offered_;
  /// The offer whose action failed, with why, until the rows after it are in.
  std::optional<std::pair<Offer, QString>> failed_;
  bool offerQueued_ = false;
};

}  // namespace orvane
