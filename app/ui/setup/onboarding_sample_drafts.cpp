/*
 * Builds the fixed drafts by playing a setup through the draft's own calls: a search or an
 * inspection is begun, which yields a job, and results are then delivered under that job. The
 * samples build on each other: editing() starts from found(), and saving(), saved() and failed()
 * start from editing(). A job, event or review that the draft refuses throws std::logic_error, so
 * a change to the draft's rules surfaces here instead of giving a wrong picture.
 */
#include "app/ui/setup/onboarding_sample_drafts.h"

#include <stdexcept>

namespace orvane {

namespace {

// Fixed ids, so the pictures do not change from run to run.
const QUuid kSession("{6f1c2b1e-3a4d-4e5f-8a9b-0c1d2e3f4a5b}");

// The path given here is the one web() uses, so the website repository counts as already watched
// when a search finds it.
OnboardingSettings base() {
  OnboardingSettings settings(QStringLiteral("1"), {QStringLiteral("/home/ada/src/website")});
  settings.watchedFolders = {QStringLiteral("/home/ada/src/website")};
  return settings;
}

// The path fills both of the first two fields. Calls with the same arguments give equal values, so
// api().id names the same repository in every sample.
OnboardingRepository repository(const QString& path, const QString& name) {
  return {path, path, name};
}

OnboardingJob require(const std::optional<OnboardingJob>& job) {
  if (!job) throw std::logic_error("the sample draft refused a job");
  return *job;
}

// The draft answers false to an event it does not accept. Ignoring that would leave a sample
// silently short of a result.
void receive(OnboardingDraft& draft, const OnboardingJob& job, const OnboardingEvent::Payload& payload) {
  if (!draft.receive({job, payload})) throw std::logic_error("the sample draft refused an event");
}

// Only the first branch, main, gets the waiting count: inspected(3, 5) gives main with 5, then
// feature-1 and feature-2 with 0 each.
OnboardingInspection inspected(int branches, qint64 waiting, QList<OnboardingFinding> findings = {}) {
  OnboardingInspection result{{}, true, std::move(findings)};
  for (int i = 0; i < branches; ++i) {
    result.branches.append({i == 0 ? QStringLiteral("main") : QStringLiteral("feature-%1").arg(i),
                            i == 0 ? waiting : 0});
  }
  return result;
}

// These strings and kSession are set up at program start, so the samples must not be built from
// another file's static initialisers.
const QString kSource = QStringLiteral("/home/ada/src");
const QString kClients = QStringLiteral("/home/ada/clients");

OnboardingRepository api() { return repository(kSource + "/api", "api"); }
OnboardingRepository web() { return repository(kSource + "/website", "website"); }
OnboardingRepository tools() { return repository(kSource + "/internal-tools", "internal-tools"); }
// Lies under kClients, so it is delivered by the second search, not by the one over kSource.
OnboardingRepository deploy() {
  return repository(kClients +
                        "/northwind-traders/platform-services/release-engineering/"
                        "deployment-orchestration-service",
                    "deployment-orchestration-service");
}

// Begins and answers an inspection in one go. The result may also be a Failure, as withIssues()
// uses it.
void inspect(OnboardingDraft& draft, const QString& id, const OnboardingEvent::Payload& result) {
  receive(draft, require(draft.beginInspection(id)), result);
}

}  // namespace

namespace OnboardingSampleDrafts {

// No Finished event follows, which is what keeps this search running.
OnboardingDraft searching() {
  OnboardingDraft draft(base(), kSession);
  const OnboardingJob search = require(draft.addRoot(kSource));
  receive(draft, search, api());
  receive(draft, search, web());
  receive(draft, search, OnboardingEvent::Progress{kSource + "/archive/2019/experiments"});
  return draft;
}

// Each search delivers its repositories before its Finished event, and the inspections come after
// both. The website repository gets no inspection.
OnboardingDraft found() {
  OnboardingDraft draft(base(), kSession);
  const OnboardingJob search = require(draft.addRoot(kSource));
  for (const OnboardingRepository& found : {api(), web(), tools()}) receive(draft, search, found);
  receive(draft, search, OnboardingEvent::Finished{});
  const OnboardingJob clients = require(draft.addRoot(kClients));
  receive(draft, clients, deploy());
  receive(draft, clients, OnboardingEvent::Finished{});
  // editing() asks for a review of the finding "merged" on this repository, so the two ids must
  // stay the same.
  inspect(draft, api().id,
          inspected(3, 5,
                    {{"merged", OnboardingFindingKind::Cleanup, "feature-1",
                      "The branch feature-1 is merged and pushed.", std::nullopt, false}}));
  inspect(draft, tools().id, inspected(1, 0));
  inspect(draft, deploy().id, inspected(2, 1));
  return draft;
}

OnboardingDraft empty() {
  OnboardingDraft draft(base(), kSession);
  const OnboardingJob search = require(draft.addRoot(QStringLiteral("/home/ada/Documents")));
  receive(draft, search, OnboardingEvent::Finished{});
  return draft;
}

OnboardingDraft withIssues() {
  OnboardingDraft draft(base(), kSession);
  const OnboardingJob search = require(draft.addRoot(kSource));
  for (const OnboardingRepository& found : {api(), web(), tools()}) receive(draft, search, found);
  receive(draft, search, OnboardingIssue{kSource + "/private", "permission denied"});
  receive(draft, search, OnboardingEvent::Finished{});
  const OnboardingJob clients = require(draft.addRoot(kClients));
  receive(draft, clients, deploy());
  // Takes the place of a Finished event, so this search ends early with one repository found.
  draft.stop(OnboardingScope::root(clients.scope.rootID()));
  inspect(draft, api().id,
          inspected(3, 5,
                    {{"merged", OnboardingFindingKind::Cleanup, "feature-1",
                      "The branch feature-1 is merged and pushed.", std::nullopt, false},
                     {"publish", OnboardingFindingKind::NoUpstream, "feature-2",
                      "The branch feature-2 has no upstream.", std::nullopt, false}}));
  inspect(draft, tools().id,
          OnboardingEvent::Failure{"fatal: not a git repository (or any of the parent "
                                   "directories): .git"});
  // The job is dropped without an answer, so this inspection stays running; require() still checks
  // that it began.
  require(draft.beginInspection(deploy().id));
  return draft;
}

OnboardingDraft editing() {
  OnboardingDraft draft = found();
  draft.setProduction(api().id, true);
  // Sets the first two controls and leaves the other two unset.
  draft.customizeSafety(tools().id, {PublishPolicy::Always, true, std::nullopt, std::nullopt});
  draft.setGuardedBranches(tools().id, {QStringLiteral("main"), QStringLiteral("release/*")});
  draft.setSelected(deploy().id, false);
  if (!draft.queueReview(api().id, QStringLiteral("merged"))) {
    throw std::logic_error("the sample draft refused a review");
  }
  return draft;
}

// Nothing answers prepareFinish(), so the draft is left in the middle of the save.
OnboardingDraft saving() {
  OnboardingDraft draft = editing();
  draft.prepareFinish();
  return draft;
}

// The save is reported with the very value prepareFinish() returned, as failed() does too.
OnboardingDraft saved() {
  OnboardingDraft draft = editing();
  draft.saved(draft.prepareFinish());
  return draft;
}

OnboardingDraft failed() {
  OnboardingDraft draft = editing();
  draft.saveFailed(QStringLiteral("Could not write /home/ada/.local/share/orvane/config.json: "
                                  "No space left on device"),
                   draft.prepareFinish());
  return draft;
}

// The screenshots pick samples by these names. A renamed phase would match no step there and its
// pictures would be left out without an error.
QList<OnboardingSampleDraft> all() {
  return {{QStringLiteral("searching"), searching()}, {QStringLiteral("found"), found()},
          {QStringLiteral("empty"), empty()},         {QStringLiteral("issues"), withIssues()},
          {QStringLiteral("editing"), editing()},     {QStringLiteral("saving"), saving()},
          {QStringLiteral("saved"), saved()},         {QStringLiteral("failed"), failed()}};
}

}  // namespace OnboardingSampleDrafts

}  // namespace orvane
