// EngineClient::discover: one folder search through the engine's discover
// verb, read line by line while the engine still walks.

#include <exception>

#include "app/core/discovery/discovery_cancellation.h"
#include "app/core/discovery/discovery_event.h"
#include "app/core/engine_client/engine_client.h"
#include "app/core/foundation/user_facing_failure.h"
#include "app/core/engine_client/engine_launch.h"
#include "app/core/engine_client/engine_reply.h"
#include "app/core/foundation/json_reader.h"
#include "app/core/engine_client/temporary_configuration.h"

namespace orvane {
namespace {

// Cuts the output into lines and keeps what the decision needs.
class DiscoveryLines {
 public:
  // Only a reference to the callback is kept, so the callback must outlive this object.
  explicit DiscoveryLines(const std::function<void(const DiscoveryEvent&)>& receive)
      : receive_(receive) {}

  // Handles every whole line of `bytes`; true when the engine must stop.
  bool feed(const QByteArray& bytes) {
    // A read can end in the middle of a line, so the tail waits here for the next one: after
    // "{}\n{" one line is handled and "{" stays.
    buffer_ += bytes;
    bool stop = false;
    qsizetype newline;
    while ((newline = buffer_.indexOf('\n')) >= 0) {
      const QByteArray line = buffer_.left(newline);
      buffer_.remove(0, newline + 1);
      // handle() stands first so that it runs for each line; the other way round, lines after a
      // stop would be skipped unhandled.
      stop = handle(line) || stop;
    }
    return stop;
  }

  // Bytes left in the buffer mean a last line without its newline, so the output was cut off even
  // if the done line had come.
  bool complete() const { return done_ && buffer_.isEmpty(); }
  const std::exception_ptr& failure() const { return failure_; }

 private:
  // A failure is kept rather than thrown, so that discover() can still stop the engine, read its
  // remaining output and wait for it before reporting.
  bool handle(const QByteArray& line) {
    try {
      const nlohmann::json document = parseJson(line);
      if (auto message = engineErrorMessage(document)) {
        failure_ = std::make_exception_ptr(UserFacingFailure(*message));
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

}  // namespace

void EngineClient::discover(const QStringList& folders, DiscoveryCancellation& cancellation,
                            const std::function<void(const DiscoveryEvent&)>& receive) const {
  // A handle cancelled beforehand throws here, before a file is written or a child started.
  cancellation.check();
  // The verb takes no folders as arguments; they reach the engine as the watched folders of this
  // configuration.
  const TemporaryConfiguration configuration(temporaryFolder, Configuration(folders, {}, 60));
  const QString& configPath = configuration.path();

  const ForgetChildOnExit forget{&cancellation};
  const auto child = cancellation.start(
      *launcher, engineRequest(helperURL,
                               {QStringLiteral("discover"), QStringLiteral("--config"), configPath},
                               environment));
  DiscoveryLines lines(receive);
  while (true) {
    const QByteArray bytes = child->read();
    if (bytes.isEmpty()) break;
    // Reading goes on after the stop until the output ends, so lines already in the pipe are still
    // handled.
    if (lines.feed(bytes)) child->terminate();
  }
  const ProcessExit exit = child->wait();
  cancellation.finish();

  // Cancellation is tested first because a stopped engine also looks like a failed one. Next comes
  // the failure found in the output, which says more than the general text below.
  cancellation.check();
  if (lines.failure()) std::rethrow_exception(lines.failure());
  // Both are needed: exit status 0 without a done line is still an unfinished search.
  if (exit.succeeded() && lines.complete()) return;
  throw UserFacingFailure(QStringLiteral(
      "Repository search stopped before it finished. Try adding the folder again."));
}

}  // namespace orvane
