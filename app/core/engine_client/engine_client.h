#pragma once

// The application's only way to the engine: one orvane-engine child per
// request, run to completion. Every operation blocks its caller until the
// engine has exited, so callers run them off the main thread.

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "app/core/engine_client/child_process.h"
#include "app/core/scan/cleanup_candidate.h"
#include "app/core/configuration/configuration.h"
#include "app/core/engine_client/engine_action_outcome.h"
#include "app/core/scan/repository.h"
#include "app/core/scan/scan_report.h"

namespace orvane {

class DiscoveryCancellation;
struct DiscoveryEvent;
struct WorkspaceRefresh;

struct EngineClient {
  QString helperURL;  // path of the engine executable
  QString configURL;  // path of config.json, passed with "--config"
  Environment environment;
  std::shared_ptr<ProcessLauncher> launcher;
  QString temporaryFolder;  // where folder searches put their configuration

  /// Nothing is checked here. Without a launcher, children start through
  /// QProcess; without a temporary folder, the platform's is used.
  EngineClient(QString helperURL, QString configURL, Environment environment,
               std::shared_ptr<ProcessLauncher> launcher = nullptr, QString temporaryFolder = {});

  /// The engine beside the application's own executable.
  static QString bundledHelper();
  /// This process's environment, as the application hands it on.
  static Environment processEnvironment();

  /// With a handle, a cancel stops the engine and the call throws DiscoveryCancelled.
  ScanReport scan(DiscoveryCancellation* cancellation = nullptr) const;
  /// The candidates of the repository `repository` belongs to; cancellable like scan().
  QList<CleanupCandidate> cleanupCandidates(const Repository& repository,
                                            DiscoveryCancellation* cancellation = nullptr) const;
  /// One action; a verb outside the engine's nine throws "Unknown action".
  EngineActionOutcome act(const QString& verb, const Repository& repository,
                          const std::optional<QString>& confirmation, bool approvePublish = false,
                          const std::optional<QString>& discardToken = std::nullopt,
                          bool automatic = false) const;
  /// Scan, cleanup lists, automatic cleanups and, when any ran, a second scan.
  WorkspaceRefresh refresh(const Configuration& configuration) const;
  /// One folder search, delivering each event line to `receive` on this thread.
  void discover(const QStringList& folders, DiscoveryCancellation& cancellation,
                const std::function<void(const DiscoveryEvent&)>& receive) const;

 private:
  /// The engine's whole output after an exit with status 0; UserFacingFailure
  /// otherwise, or DiscoveryCancelled once `cancellation` was cancelled.
  QByteArray run(const QStringList& arguments, DiscoveryCancellation* cancellation = nullptr) const;
};

}  // namespace orvane
