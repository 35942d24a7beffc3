// EngineClient::discover: one folder search through the engine's discover
// verb, read line by line while the engine still walks.

#include <QDir>
#include <QUuid>

#include <exception>

#include "app/core/configuration_store.h"
#include "app/core/discovery_cancellation.h"
#include "app/core/discovery_event.h"
#include "app/core/engine_client.h"
#include "app/core/engine_failure.h"
#include "app/core/engine_launch.h"
#include "app/core/engine_reply.h"
#include "app/core/json_reader.h"

namespace orvane {
namespace {

// Removes the search's temporary folder on every way out.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(const QString& parent)
      : path_(QDir(parent).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces))) {}
  ~TemporaryFolder() { QDir(path_).removeRecursively(); }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  QString filePath(const QString& name) const { return QDir(path_).filePath(name); }

 private:
  QString path_;
};

// Cuts the output into lines and keeps what the decision needs.
class DiscoveryLines {
 public:
  explicit DiscoveryLines(const std::function<void(const DiscoveryEvent&)>& receive)
      : receive_(receive) {}

  // Handles every whole line of `bytes`; true when the engine must stop.
  bool feed(const QByteArray& bytes) {
    buffer_ += bytes;
    bool stop = false;
    qsizetype newline;
    while ((newline = buffer_.indexOf('\n')) >= 0) {
      const QByteArray line = buffer_.left(newline);
      buffer_.remove(0, newline + 1);
      stop = handle(line) || stop;
    }
    return stop;
  }

  bool complete() const { return done_ && buffer_.isEmpty(); }
  const std::exception_ptr& failure() const { return failure_; }

 private:
  bool handle(const QByteArray& line) {
    try {
      const nlohmann::json document = parseJson(line);
      if (auto message = engineErrorMessage(document)) {
        failure_ = std::make_exception_ptr(EngineFailure(*message));
        return true;
      }
      const DiscoveryEvent event = DiscoveryEvent::fromJson(JsonReader(document));
      receive_(event);
      if (event.done.value_or(false)) done_ = true;
      return false;
    } catch (const DecodingError&) {
      failure_ = std::current_exception();
      return true;
    }
  }

  const std::function<void(const DiscoveryEvent&)>& receive_;
  QByteArray buffer_;
  std::exception_ptr failure_;
  bool done_ = false;
};

// Forgets the child in the handle on an early way out too, after the child
// itself has been stopped and reaped.
struct ForgetChild {
  DiscoveryCancellation& cancellation;
  ~ForgetChild() { cancellation.finish(); }
};

}  // namespace

void EngineClient::discover(const QStringList& folders, DiscoveryCancellation& cancellation,
                            const std::function<void(const DiscoveryEvent&)>& receive) const {
  cancellation.check();
  const TemporaryFolder folder(temporaryFolder.isEmpty() ? QDir::tempPath() : temporaryFolder);
  const QString configPath = folder.filePath(QStringLiteral("config.json"));
  ConfigurationStore(configPath).save(Configuration(folders, {}, 60));

  const ForgetChild forget{cancellation};
  const auto child = cancellation.start(
      *launcher, engineRequest(helperURL,
                               {QStringLiteral("discover"), QStringLiteral("--config"), configPath},
                               environment));
  DiscoveryLines lines(receive);
  while (true) {
    const QByteArray bytes = child->read();
    if (bytes.isEmpty()) break;
    if (lines.feed(bytes)) child->terminate();
  }
  const ProcessExit exit = child->wait();
  cancellation.finish();

  cancellation.check();
  if (lines.failure()) std::rethrow_exception(lines.failure());
  if (exit.succeeded() && lines.complete()) return;
  throw EngineFailure(QStringLiteral(
      "Repository search stopped before it finished. Try adding the folder again."));
}

}  // namespace orvane
