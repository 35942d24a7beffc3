/*
 * Connects the setup coordinator to the running application by filling its service table with
 * callbacks over the model, the window presenter and the caller's options. The read and review
 * services need the draft of a coordinator that does not exist yet, so they share a guarded
 * pointer that is filled in once it is built. Most callbacks hold the model or the presenter by
 * reference and look at them when called, not when setup begins.
 */
#include "app/ui/setup/live_onboarding_host.h"

#include <QPointer>
#include <QSet>

#include "app/core/engine_client/configuration_check.h"
#include "app/core/setup/onboarding_configuration.h"
#include "app/core/setup/onboarding_configuration_commit.h"
#include "app/core/setup/onboarding_engine_read_service.h"
#include "app/core/setup/onboarding_review_answers.h"
#include "app/ui/model/app_model.h"
#include "app/ui/application/window_presenter.h"

namespace orvane {
namespace {

const QString kFolderPanelMessage = QStringLiteral(
    "Choose the folders that hold your projects; orvane finds every repository inside.");

}  // namespace

QStringList scannedRepositories(const AppModel& model) {
  QStringList paths;
  for (const Repository& row : model.repositories()) {
    // The first appearance sets the place: rows with paths a, b, a give a, b.
    if (!paths.contains(row.repoPath)) paths.append(row.repoPath);
  }
  return paths;
}

QList<OnboardingRepository> watchedRepositories(const AppModel& model) {
  QList<OnboardingRepository> watched;
  QSet<QString> listed;
  for (const Repository& row : model.repositories()) {
    // Where several rows share a path, the first one gives the entry its name.
    if (listed.contains(row.repoPath)) continue;
    listed.insert(row.repoPath);
    watched.append(OnboardingRepository{row.repoPath, row.repoPath, row.name});
  }
  return watched;
}

std::unique_ptr<OnboardingCoordinator> makeLiveOnboarding(AppModel& model,
                                                          WindowPresenter& presenter,
                                                          LiveOnboardingOptions options) {
  // Inspections and review answers read the draft of the coordinator made below.
  auto host = std::make_shared<QPointer<OnboardingCoordinator>>();
  // Runs the scan lookup anew at each call, so the settings read at the start and a later commit
  // each see the model's rows of that moment.
  const auto scanned = [&model] { return scannedRepositories(model); };
  // Only a reference into options; the services below take copies. The two callbacks are moved out
  // of options one by one, which leaves this list intact for them.
  const QStringList& named = options.engineNamedRepositories;
  OnboardingHostServices services{
      .reads = std::make_shared<OnboardingEngineReadService>(
          model.client(),
          [host](const QString& id) {
            // The settings this setup would save for the repository.
            return *host ? (*host)->draft().effectiveSafety(id) : SafetySettings::safe();
          }),
      .commits = std::make_shared<OnboardingConfigurationCommit>(OnboardingConfigurationCommit::Store{
          .load = [&model] { return model.store().loadForChange(); },
          .save = [&model](const Configuration& configuration) {
            model.saveConfiguration(configuration);
          },
          .scannedRepositories = scanned,
          .engineNamedRepositories = named,
          .check = [client = model.client()](const Configuration& configuration) {
            checkConfiguration(client, configuration);
          }}),
      .reviews = std::make_shared<OnboardingPolicyReviewService>(
          [host](const QString& id) -> std::optional<OnboardingReviewSubject> {
            // The pointer is null until the coordinator has been built and again after it is
            // destroyed; there is no draft to answer from then, so there is no subject.
            if (!*host) return std::nullopt;
            const OnboardingDraft& draft = (*host)->draft();
            return OnboardingReviewSubject{draft.effectiveSafety(id),
                                           draft.policies().value(id).production};
          }),
      .settings = [&model, scanned, named] {
        return onboardingSettings(model.configuration(), scanned(), named);
      },
      .watchedRepositories = [&model] { return watchedRepositories(model); },
      .chooseFolders = [&presenter](OnboardingHostServices::FolderChoice done) {
        presenter.chooseFolders(kFolderPanelMessage, std::move(done));
      },
      .openFolder = [&presenter](const QString& path) { presenter.openFolder(path); },
      .openMenu = std::move(options.openMenu),
      .reviewRepairs = std::move(options.reviewRepairs),
      .buildSnapshot = {},
  };
  // The constructor already reads the settings and may start inspections, all before the shared
  // pointer is set. Callbacks that run inside it therefore take their branch for a null pointer.
  auto coordinator = std::make_unique<OnboardingCoordinator>(std::move(services));
  *host = coordinator.get();
  return coordinator;
}

}  // namespace orvane
