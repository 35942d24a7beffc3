/*
 * Turns the output of a failed engine run into text for the user, trying the JSON error object
 * first, then the raw output, then a fixed notice.
 */
#include "app/core/engine_client/engine_reply.h"

#include <QStringDecoder>

namespace orvane {

std::optional<QString> engineErrorMessage(const nlohmann::json& value) {
  if (!value.is_object()) return std::nullopt;
  const auto error = value.find("error");
  if (error == value.end() || !error->is_string()) return std::nullopt;
  return QString::fromStdString(error->get<std::string>());
}

std::optional<QString> engineErrorMessage(const QByteArray& output) {
  // With exceptions turned off, malformed JSON parses to a discarded value, which is no object, so
  // the other overload returns none.
  return engineErrorMessage(nlohmann::json::parse(output.begin(), output.end(), nullptr, false));
}

QString engineFailureMessage(const QByteArray& output) {
  if (auto message = engineErrorMessage(output)) return *message;
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
  const QString text = decoder(output);
  if (output.isEmpty() || decoder.hasError()) {
    return QStringLiteral("The engine exited without an error message.");
  }
  return text;
}

}  // namespace orvane
