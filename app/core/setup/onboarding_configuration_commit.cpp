#include "app/core/setup/onboarding_configuration_commit.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QThreadPool>

#include "app/core/engine_client/engine_failure.h"
#include "app/core/setup/onboarding_configuration.h"

namespace orvane {
namespace {

// The file changing under every check is another writer at work; after this
// many merges the user is asked to try again instead.
constexpr int kRounds = 5;

/// Runs `check` on a thread of its own; the future holds what it threw, if anything.
QFuture<std::exception_ptr> checkedElsewhere(std::function<void()> check) {
  auto promise = std::make_shared<QPromise<std::exception_ptr>>();
  QFuture<std::exception_ptr> future = promise->future();
  promise->start();
  QThreadPool* pool = QThreadPool::globalInstance();
  pool->reserveThread();
  pool->startOnReservedThread([promise, check = std::move(check)] {
    std::exception_ptr thrown;
    try {
      check();
    } catch (...) {
      thrown = std::current_exception();
    }
    promise->addResult(thrown);
    promise->finish();
  });
  return future;
}

void fail(QPromise<void>& outcome, std::exception_ptr error) {
  outcome.setException(error);
  outcome.finish();
}

}  // namespace

OnboardingConfigurationCommit::OnboardingConfigurationCommit(Store store)
    : store_(std::make_shared<const Store>(std::move(store))), context_(new QObject) {}

OnboardingConfigurationCommit::~OnboardingConfigurationCommit() = default;

QFuture<void> OnboardingConfigurationCommit::commitFinish(const OnboardingFinish& finish) {
  auto outcome = std::make_shared<QPromise<void>>();
  QFuture<void> future = outcome->future();
  outcome->start();
  attempt(finish, outcome, 1);
  return future;
}

void OnboardingConfigurationCommit::attempt(const OnboardingFinish& finish, const Outcome& outcome,
                                            int round) {
  try {
    const Configuration current = store_->load();
    const OnboardingSettings before = onboardingSettings(current, store_->scannedRepositories());
    const Configuration next = configurationWith(current, before, finish.merging(before));
    if (next == current) {
      outcome->finish();
      return;
    }
    if (!store_->check) {
      store_->save(next);
      outcome->finish();
      return;
    }
    // The watcher goes with the context, and a check still running with it.
    auto* watcher = new QFutureWatcher<std::exception_ptr>(context_.get());
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [this, watcher, finish, outcome, round, current, next] {
                       watcher->deleteLater();
                       checked(finish, outcome, round, current, next, watcher->result());
                     });
    watcher->setFuture(checkedElsewhere([store = store_, next] { store->check(next); }));
  } catch (...) {
    fail(*outcome, std::current_exception());
  }
}

void OnboardingConfigurationCommit::checked(const OnboardingFinish& finish, const Outcome& outcome,
                                            int round, const Configuration& current,
                                            const Configuration& next, std::exception_ptr refusal) {
  try {
    if (refusal) {
      try {
        std::rethrow_exception(refusal);
      } catch (const EngineFailure& refused) {
        throw EngineFailure(QStringLiteral("orvane-engine would refuse these settings: ") +
                            refused.message());
      }
    }
    // Written only over the file that was merged into, never over a change
    // made while the engine looked.
    if (store_->load() != current) {
      if (round < kRounds) return attempt(finish, outcome, round + 1);
      throw EngineFailure(QStringLiteral(
          "The settings kept changing while setup saved them. Try again."));
    }
    store_->save(next);
    outcome->finish();
  } catch (...) {
    fail(*outcome, std::current_exception());
  }
}

}  // namespace orvane
