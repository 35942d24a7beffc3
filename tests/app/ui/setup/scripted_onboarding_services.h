#pragma once

// Setup services for tests of the setup host and its window: the reads, the
// saves and the review answers are driven by hand.

#include <QFuture>
#include <QList>
#include <QPromise>
#include <QString>

#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>

#include "app/core/setup/onboarding_selection_snapshot.h"
#include "app/core/setup/onboarding_services.h"

namespace orvane::testing {

/// Reads whose events the test sends; every read is kept with its job.
class ScriptedReads : public OnboardingReadService {
 public:
  struct Read {
    OnboardingJob job;
    QString what;  // the root's path or the repository's id
    std::shared_ptr<QPromise<OnboardingEvent>> promise;
    std::shared_ptr<int> cancels;
  };

  OnboardingReadOperation searchRoot(const OnboardingJob& job, const QString& path) override {
    return start(job, path);
  }
  OnboardingReadOperation inspectRepository(const OnboardingJob& job,
                                            const OnboardingRepository& repository) override {
    return start(job, repository.id);
  }

  /// The last read of `what`.
  Read of(const QString& what) const {
    for (qsizetype i = reads.size() - 1; i >= 0; --i) {
      if (reads[i].what == what) return reads[i];
    }
    throw std::runtime_error("no read of " + what.toStdString());
  }
  static void send(const Read& read, const OnboardingEvent::Payload& payload, bool end = false) {
    read.promise->addResult(OnboardingEvent{read.job, payload});
    if (end) read.promise->finish();
  }

  QList<Read> reads;

 private:
  OnboardingReadOperation start(const OnboardingJob& job, const QString& what) {
    auto promise = std::make_shared<QPromise<OnboardingEvent>>();
    auto cancels = std::make_shared<int>(0);
    promise->start();
    reads.append({job, what, promise, cancels});
    return {promise->future(), [cancels] { ++*cancels; }};
  }
};

/// Saves that succeed, with the finish merged into the settings it started
/// from, or fail with `failure`, at once or, while `hold` is set, once the
/// test ends the one in `held`.
class ScriptedCommits : public OnboardingCommitService {
 public:
  QFuture<OnboardingSettings> commitFinish(const OnboardingFinish& finish) override {
    finishes.append(finish);
    held = std::make_shared<QPromise<OnboardingSettings>>();
    held->start();
    QFuture<OnboardingSettings> future = held->future();
    if (!hold) end();
    return future;
  }
  void end() {
    if (failure) {
      held->setException(failure);
    } else {
      held->addResult(finishes.last().merging(finishes.last().base));
    }
    held->finish();
  }
  QList<OnboardingFinish> finishes;
  std::exception_ptr failure;
  bool hold = false;
  std::shared_ptr<QPromise<OnboardingSettings>> held;
};

class ScriptedReviews : public OnboardingReviewService {
 public:
  QFuture<OnboardingReviewAvailability> reviewAvailability(const OnboardingReview& review) override {
    asked.append(review);
    promises.append(std::make_shared<QPromise<OnboardingReviewAvailability>>());
    promises.last()->start();
    return promises.last()->future();
  }
  void answer(qsizetype index, const OnboardingReviewAvailability& availability) {
    promises[index]->addResult(availability);
    promises[index]->finish();
  }
  QList<OnboardingReview> asked;
  QList<std::shared_ptr<QPromise<OnboardingReviewAvailability>>> promises;
};

/// Snapshot builds that end at once, or, while `hold` is set, when the test
/// releases them: each with the snapshot of the draft and filter it was given.
class ScriptedSnapshots {
 public:
  QFuture<OnboardingSelectionSnapshot> build(const OnboardingDraft& draft, const QString& filter) {
    if (!hold) return OnboardingSelectionSnapshot::make(draft, filter);
    held.append({draft, filter, std::make_shared<QPromise<OnboardingSelectionSnapshot>>()});
    held.last().promise->start();
    return held.last().promise->future();
  }
  /// Ends the builds held now; the host may start more.
  void release() {
    const QList<Held> ending = std::exchange(held, {});
    for (const Held& build : ending) {
      build.promise->addResult(
          OnboardingSelectionSnapshot::make(build.draft, build.filter).result());
      build.promise->finish();
    }
  }

  struct Held {
    OnboardingDraft draft;
    QString filter;
    std::shared_ptr<QPromise<OnboardingSelectionSnapshot>> promise;
  };
  QList<Held> held;
  bool hold = false;
};

}  // namespace orvane::testing
