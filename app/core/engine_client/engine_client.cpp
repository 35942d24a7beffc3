/*
 * Builds the argument list for each request, runs the engine once with it and decodes the JSON it
 * prints. scan(), cleanupCandidates() and act() all go through run(), which starts the child,
 * gathers its output, waits for the exit and turns failures into exceptions, so the decoders see
 * only output from a successful exit. The client keeps no state between requests; the optional
 * cancellation handle is what lets another caller stop a running child.
 */
#include "app/core/engine_client/engine_client.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSet>

#include "app/core/discovery/discovery_cancellation.h"
#include "app/core/foundation/user_facing_failure.h"
#include "app/core/engine_client/engine_launch.h"
#include "app/core/engine_client/engine_reply.h"
#include "app/core/foundation/json_reader.h"
#include "app/core/engine_client/qt_process_launcher.h"

namespace orvane {
namespace {

// act() tests its verb against this set before any child is started.
const QSet<QString>& actionVerbs() {
  static const QSet<QString> verbs{
      QStringLiteral("push"),    QStringLiteral("pull"),    QStringLiteral("publish"),
      QStringLiteral("push-tags"), QStringLiteral("rebase"), QStringLiteral("rewrite"),
      QStringLiteral("cleanup"), QStringLiteral("prune-worktrees"),
      QStringLiteral("delete-remote")};
  return verbs;
}

// The return type follows from `read`, so one helper serves each reply type. The parsed document
// is a named local and stays alive while `read` runs.
template <typename Read>
auto decodeObject(const QByteArray& output, Read read) {
  const nlohmann::json document = parseJson(output);
  return read(JsonReader(document));
}

}  // namespace

// Inside the initialisers the plain names mean the parameters, which hide the members, so the test
// on `launcher` looks at the argument passed in.
EngineClient::EngineClient(QString helperURL, QString configURL, Environment environment,
                           std::shared_ptr<ProcessLauncher> launcher, QString temporaryFolder)
    : helperURL(std::move(helperURL)),
      configURL(std::move(configURL)),
      environment(std::move(environment)),
      launcher(launcher ? std::move(launcher) : std::make_shared<QtProcessLauncher>()),
      temporaryFolder(std::move(temporaryFolder)) {}

// Qt knows the application's folder only once a QCoreApplication exists, so this must be called
// after that.
QString EngineClient::bundledHelper() {
  return QCoreApplication::applicationDirPath() + QStringLiteral("/orvane-engine");
}

Environment EngineClient::processEnvironment() {
  const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
  Environment environment;
  for (const QString& name : system.keys()) environment.insert(name, system.value(name));
  return environment;
}

ScanReport EngineClient::scan(DiscoveryCancellation* cancellation) const {
  return decodeObject(
      run({QStringLiteral("scan"), QStringLiteral("--config"), configURL}, cancellation),
      &ScanReport::fromJson);
}

QList<CleanupCandidate> EngineClient::cleanupCandidates(const Repository& repository,
                                                        DiscoveryCancellation* cancellation) const {
  const QByteArray output = run({QStringLiteral("cleanup-list"), QStringLiteral("--config"),
                                 configURL, repository.path, repository.branch},
                                cancellation);
  // This reply is a list at the top level, not an object, so it does not go through
  // decodeObject().
  return JsonReader::readObjectList(parseJson(output), QString(), &CleanupCandidate::fromJson);
}

EngineActionOutcome EngineClient::act(const QString& verb, const Repository& repository,
                                      const std::optional<QString>& confirmation,
                                      bool approvePublish,
                                      const std::optional<QString>& discardToken,
                                      bool automatic) const {
  if (!actionVerbs().contains(verb)) throw UserFacingFailure(QStringLiteral("Unknown action"));
  // Options come first, path and branch last. A push confirmed with "abc" and approved for
  // publishing becomes: push --config <configURL> --confirm abc --approve-publish <path> <branch>.
  QStringList arguments{verb, QStringLiteral("--config"), configURL};
  if (confirmation) arguments << QStringLiteral("--confirm") << *confirmation;
  if (approvePublish) arguments << QStringLiteral("--approve-publish");
  if (discardToken) arguments << QStringLiteral("--discard-token") << *discardToken;
  if (automatic) arguments << QStringLiteral("--auto");
  // This token comes from the scanned repository rather than from the caller, and goes only with
  // the one verb; without it the request is sent all the same.
  if (verb == QLatin1String("prune-worktrees") && repository.pruneToken) {
    arguments << QStringLiteral("--prune-token") << *repository.pruneToken;
  }
  arguments << repository.path << repository.branch;
  return decodeObject(run(arguments), &EngineActionOutcome::fromJson);
}

QByteArray EngineClient::run(const QStringList& arguments,
                             DiscoveryCancellation* cancellation) const {
  // Looked up anew for each request, so a helper that vanishes while the application runs gives
  // this message instead of a launch error.
  const QFileInfo helper(helperURL);
  if (!helper.isFile() || !helper.isExecutable()) {
    throw UserFacingFailure(QStringLiteral(
        "The bundled orvane-engine helper is missing. Rebuild or reinstall Orvane."));
  }
  const ProcessRequest request = engineRequest(helperURL, arguments, environment);
  const ForgetChildOnExit forget{cancellation};
  const auto child = cancellation ? cancellation->start(*launcher, request) : launcher->launch(request);
  // All output first, so a large reply cannot block the engine on a full pipe.
  QByteArray output;
  while (true) {
    const QByteArray bytes = child->read();
    if (bytes.isEmpty()) break;
    output += bytes;
  }
  const ProcessExit exit = child->wait();
  // This comes before the exit is judged: a cancelled engine usually ends abnormally and would
  // otherwise be reported as a failure. A reply that was already complete is dropped as well once
  // the handle is cancelled.
  if (cancellation) {
    cancellation->finish();
    cancellation->check();
  }
  if (exit.succeeded()) return output;
  const QString message = engineFailureMessage(output);
  // A refusal needs all three: a normal exit, status 1 and an error message in the output. A
  // crash, another status or status 1 without such a message is a general failure, and
  // checkFailureText() words the two differently.
  if (exit.normalExit && exit.code == 1 && engineErrorMessage(output)) {
    throw EngineRefusal(message);
  }
  throw UserFacingFailure(message);
}

}  // namespace orvane
