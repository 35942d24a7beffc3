/*
 * Merges a finished setup into the current configuration and saves the result, reporting through a
 * future. Each round loads the configuration, merges, runs the optional check on a pool thread and
 * then loads again: an unchanged configuration is overwritten, a changed one starts the next
 * round. Failures on the way end up in the future instead of reaching the caller.
 */
#include "app/core/setup/onboarding_configuration_commit.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QThreadPool>

#include "app/core/engine_client/configuration_check.h"
#include "app/core/foundation/user_facing_failure.h"
#include "app/core/setup/onboarding_configuration.h"

namespace orvane {
namespace {

// The file changing under every check is another writer at work; after this
// many merges the user is asked to try again instead.
constexpr int kRounds = 5;

/// Runs `check` on a thread of its own; the future holds what it threw, if anything.
QFuture<std::exception_ptr> checkedElsewhere(std::function<void()> check) {
  // A QPromise can only be moved; the shared pointer lets the lambda that holds it be copied.
  auto promise = std::make_shared<QPromise<std::exception_ptr>>();
  QFuture<std::exception_ptr> future = promise->future();
  promise->start();
  QThreadPool* pool = QThreadPool::globalInstance();
  // The reservation lets the check start even when the pool is full, and the call after it gives
  // the reservation back.
  pool->reserveThread();
  pool->startOnReservedThread([promise, check = std::move(check)] {
    std::exception_ptr thrown;
    try {
      check();
    } catch (...) {
      thrown = std::current_exception();
    }
    // A failure travels as an ordinary value, null when the check passed, so reading the result
    // does not throw it.
    promise->addResult(thrown);
    promise->finish();
  });
  return future;
}

void fail(QPromise<OnboardingSettings>& outcome, std::exception_ptr error) {
  outcome.setException(error);
  outcome.finish();
}

void succeed(QPromise<OnboardingSettings>& outcome, const OnboardingSettings& saved) {
  outcome.addResult(saved);
  outcome.finish();
}

}  // namespace

// The store is shared so that a running check can keep it alive after this object is gone.
OnboardingConfigurationCommit::OnboardingConfigurationCommit(Store store)
    : store_(std::make_shared<const Store>(std::move(store))), context_(new QObject) {}

OnboardingConfigurationCommit::~OnboardingConfigurationCommit() = default;

QFuture<OnboardingSettings> OnboardingConfigurationCommit::commitFinish(
    const OnboardingFinish& finish) {
  auto outcome = std::make_shared<QPromise<OnboardingSettings>>();
  QFuture<OnboardingSettings> future = outcome->future();
  outcome->start();
  attempt(finish, outcome, 1);
  return future;
}

void OnboardingConfigurationCommit::attempt(const OnboardingFinish& finish, const Outcome& outcome,
                                            int round) {
  try {
    // Loaded afresh each round, so a retry merges into the other writer's change.
    const Configuration current = store_->load();
    const OnboardingSettings before = onboardingSettings(current, store_->scannedRepositories(),
                                                         store_->engineNamedRepositories);
    const OnboardingSettings after = finish.merging(before);
    const Merged merged{current, configurationWith(current, before, after), after};
    // Nothing would change, so neither the check nor the save runs.
    if (merged.next == current) return succeed(*outcome, after);
    if (!store_->check) {
      store_->save(merged.next);
      return succeed(*outcome, after);
    }
    // The watcher goes with the context, and a check still running with it.
    auto* watcher = new QFutureWatcher<std::exception_ptr>(context_.get());
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [this, watcher, finish, outcome, round, merged] {
                       // Deleted later because this runs inside the watcher's own signal.
                       watcher->deleteLater();
                       checked(finish, outcome, round, merged, watcher->result());
                     });
    // Set after connecting, so that the end of a quick check is not missed.
    watcher->setFuture(
        checkedElsewhere([store = store_, next = merged.next] { store->check(next); }));
  } catch (...) {
    fail(*outcome, std::current_exception());
  }
}

void OnboardingConfigurationCommit::checked(const OnboardingFinish& finish, const Outcome& outcome,
                                            int round, const Merged& merged,
                                            std::exception_ptr failure) {
  try {
    if (failure) {
      try {
        // Rethrown to reach its text; anything other than a std::exception goes on unchanged to
        // the outer catch.
        std::rethrow_exception(failure);
      } catch (const std::exception& unchecked) {
        throw UserFacingFailure(checkFailureText(unchecked));
      }
    }
    // Written only over the file that was merged into, never over a change
    // made while the engine looked.
    if (store_->load() != merged.current) {
      // With kRounds at 5, a change found after the fifth check is not merged again but ends in
      // the failure below.
      if (round < kRounds) return attempt(finish, outcome, round + 1);
      throw UserFacingFailure(QStringLiteral(
          "The settings kept changing while setup saved them. Try again."));
    }
    store_->save(merged.next);
    succeed(*outcome, merged.settings);
  } catch (...) {
    fail(*outcome, std::current_exception());
  }
}

}  // namespace orvane
