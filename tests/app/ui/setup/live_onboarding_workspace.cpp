/*
 * Builds a small world of git clones for setup tests and checks the state such a test leaves
 * behind. The constructor records each clone's path by short name, and the closing check uses
 * those paths as the repository identities it expects. In between, the helpers read a draft
 * without changing it. The closing check compares the saved file, the loaded configuration, the
 * engine's scan and a fresh model, so a choice lost at one of these stages shows up there.
 */
#include "tests/app/ui/setup/live_onboarding_workspace.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "app/core/configuration/configuration_store.h"
#include "tests/app/core/qt_printers.h"

namespace orvane::testing {

SetupWorkspace::SetupWorkspace() {
  for (const QString name : {"projects/a1", "projects/a2", "clients/b1", "clients/b2"}) {
    // The part after the slash names both the remote and the map key: "projects/a1" gives
    // remotes/a1.git and the key "a1".
    const QString remote = world.makeBare("remotes/" + name.section('/', 1) + ".git");
    paths.insert(name.section('/', 1), world.makeClone(remote, name));
  }
  world.commitFile(paths["a1"], "waiting.txt", "Waiting change");
}

// An empty draft passes at once, with no jobs, roots or rows, so choose folders before waiting on
// this.
bool everythingRead(const OnboardingDraft& draft) {
  if (!draft.liveJobs().isEmpty()) return false;
  for (const OnboardingRoot& root : draft.roots()) {
    if (root.status == OnboardingSearchStatus::Searching) return false;
  }
  for (const OnboardingRow& row : draft.repositories()) {
    // A row watched already may stay Pending without holding up the wait.
    if (!row.alreadyWatching && row.check == OnboardingCheckStatus::Pending) return false;
  }
  return true;
}

QUuid rootOf(const OnboardingDraft& draft, const QString& path) {
  for (const OnboardingRoot& root : draft.roots()) {
    if (root.path == path) return root.id;
  }
  // A null id means no root has this path.
  return {};
}

const OnboardingRow* rowOf(const OnboardingDraft& draft, const QString& id) {
  for (const OnboardingRow& row : draft.repositories()) {
    if (row.id() == id) return &row;
  }
  return nullptr;
}

QString messageOf(const OnboardingDraft& draft) {
  return draft.saveError().value_or(QString("no save error"));
}

QSet<QString> scannedRepositories(const GitWorld& world) {
  const ScanReport scan = world.client().scan();
  // A fatal assertion needs a void function, so a scan error is recorded here and the scanned rows
  // are still returned.
  EXPECT_TRUE(scan.errors.isEmpty());
  QSet<QString> scanned;
  for (const Repository& row : scan.repositories) scanned.insert(row.repoPath);
  return scanned;
}

void expectFirstSetupSaved(const SetupWorkspace& workspace) {
  const GitWorld& world = workspace.world;
  const QString projects = world.path("projects");
  const QString a1 = workspace.paths["a1"], a2 = workspace.paths["a2"];
  const QString b1 = workspace.paths["b1"], b2 = workspace.paths["b2"];

  // The file holds the choices, and only keys the engine knows.
  QFile file(world.configPath);
  // A failed open leaves only this function; the calling test runs on.
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
  EXPECT_EQ(setOf(json.keys()),
            (QSet<QString>{"watched_folders", "excluded_repos", "production_repos",
                           "interval_seconds", "safety_defaults", "repo_safety",
                           "repository_order"}));
  const Configuration saved = ConfigurationStore(world.configPath).load();
  // projects finds a1; b1 is watched alone, as clients is not.
  EXPECT_EQ(saved.watchedFolders, (QStringList{b1, projects}));
  EXPECT_EQ(setOf(saved.excludedRepos), (QSet<QString>{a2, b2}));
  EXPECT_EQ(saved.productionRepos, QStringList{a1});
  SafetySettings tags;
  tags.pushTags = true;
  // The map must equal this one entry, so an entry for a1 would fail here too.
  EXPECT_EQ(saved.repoSafety, (QMap<QString, SafetySettings>{{b1, tags}}));
  EXPECT_EQ(setOf(saved.repositoryOrder), (QSet<QString>{a1, b1}));
  EXPECT_EQ(saved.intervalSeconds, 60);

  // The engine reads it, and a model started over it shows the chosen two.
  EXPECT_EQ(scannedRepositories(world), (QSet<QString>{a1, b1}));
  std::unique_ptr<AppModel> fresh = modelOver(world, workspace.harness);
  EXPECT_EQ(fresh->errorMessage(), std::nullopt);
  QSet<QString> shown;
  for (const Repository& row : fresh->repositories()) {
    shown.insert(row.repoPath);
    // Checked per row, so a production mark on b1 fails as surely as a missing one on a1.
    EXPECT_EQ(row.production, row.repoPath == a1) << row.repoPath.toStdString();
  }
  EXPECT_EQ(shown, (QSet<QString>{a1, b1}));
}

}  // namespace orvane::testing
