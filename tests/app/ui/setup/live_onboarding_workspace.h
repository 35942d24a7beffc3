#pragma once

// A workspace for setups over the running application and the built
// engine: four repositories with bare remotes in two folders, a model over
// their configuration, and what a first setup of them is expected to save.

#include <QMap>
#include <QSet>
#include <QString>
#include <QUuid>

#include <memory>

#include "app/core/setup/onboarding_draft.h"
#include "app/ui/model/app_model.h"
#include "tests/app/core/git_world.h"
#include "tests/app/ui/app_model_fixture.h"

namespace orvane::testing {

template <typename List>
QSet<QString> setOf(const List& list) {
  return QSet<QString>(list.begin(), list.end());
}

/// projects/a1 and projects/a2, clients/b1 and clients/b2, each a clone of
/// a bare remote; a1 has one commit to push.
struct SetupWorkspace {
  SetupWorkspace();

  GitWorld world;
  ModelHarness harness;  // the agreement, the resources and the folder panel
  QMap<QString, QString> paths;  // by name: "a1" …
};

/// Every search ended and every row not watched yet was checked.
bool everythingRead(const OnboardingDraft& draft);
QUuid rootOf(const OnboardingDraft& draft, const QString& path);
const OnboardingRow* rowOf(const OnboardingDraft& draft, const QString& id);
QString messageOf(const OnboardingDraft& draft);
/// The repository paths the engine's scan of the world's configuration reports.
QSet<QString> scannedRepositories(const GitWorld& world);

/// Expects config.json to hold what a first setup of both folders saves
/// when it keeps a1 (production, guarded "main" and "release/*") and b1
/// (tags pushed), leaves out a2 and b2, and watches projects for new
/// repositories but not clients; and expects the engine and a new model
/// to read it so.
void expectFirstSetupSaved(const SetupWorkspace& workspace);

}  // namespace orvane::testing
