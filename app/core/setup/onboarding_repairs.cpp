/*
 * Keeps the outcomes of repairs in one list, which the three reporting methods fill through
 * `record` and the queries read through `entryFor`. Both sides match by `covers` and not by
 * equality, so one prune outcome answers for every prune review of its repository.
 */
#include "app/core/setup/onboarding_repairs.h"

namespace orvane {

void OnboardingRepairs::record(const OnboardingReview& review, Outcome outcome,
                               const QString& error) {
  // A new outcome replaces those it covers: a failed prune followed by a successful one leaves
  // only Repaired.
  entries_.removeIf([&](const Entry& entry) { return review.covers(entry.review); });
  entries_.append({review, outcome, error});
}

void OnboardingRepairs::succeeded(const OnboardingReview& review) {
  record(review, Outcome::Repaired);
}

void OnboardingRepairs::failed(const OnboardingReview& review, const QString& error) {
  record(review, Outcome::Failed, error);
}

void OnboardingRepairs::unavailable(const OnboardingReview& review) {
  record(review, Outcome::Unavailable);
}

// The pointer leads into `entries_`, so it must not be kept across a call to `record`.
const OnboardingRepairs::Entry* OnboardingRepairs::entryFor(const OnboardingReview& review) const {
  for (auto entry = entries_.crbegin(); entry != entries_.crend(); ++entry) {
    if (entry->review.covers(review)) return &*entry;
  }
  return nullptr;
}

bool OnboardingRepairs::settles(const QString& repositoryID,
                                const OnboardingFinding& finding) const {
  const std::optional<OnboardingReview> asked = reviewOf(repositoryID, finding);
  // A finding that no repair is about, such as a detached checkout, can never be settled here.
  if (!asked) return false;
  const std::optional<Outcome> last = outcome(*asked);
  // An empty `last` equals neither value, so a review that was never asked for does not settle.
  return last == Outcome::Repaired || last == Outcome::Unavailable;
}

std::optional<OnboardingRepairs::Outcome> OnboardingRepairs::outcome(
    const OnboardingReview& review) const {
  const Entry* entry = entryFor(review);
  return entry ? std::optional(entry->outcome) : std::nullopt;
}

std::optional<QString> OnboardingRepairs::failure(const OnboardingReview& review) const {
  const Entry* entry = entryFor(review);
  return entry && entry->outcome == Outcome::Failed ? std::optional(entry->error) : std::nullopt;
}

bool OnboardingRepairs::waits(const OnboardingReview& review) const {
  const std::optional<Outcome> last = outcome(review);
  return !last || *last == Outcome::Failed;
}

}  // namespace orvane
