/*
 * Finds the message for a failed engine run by falling through three sources: the JSON error
 * string, the output read as UTF-8, and a fixed notice.
 */
#include "app/core/engine_reply.h"

#include <QStringDecoder>

#include <nlohmann/json.hpp>

namespace orvane {

std::optional<QString> engineErrorMessage(const QByteArray& json) {
  const auto value = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
  // Malformed input ends here too: the parse does not throw but yields a discarded value.
  if (!value.is_object()) return std::nullopt;
  const auto error = value.find("error");
  if (error == value.end() || !error->is_string()) return std::nullopt;
  return QString::fromStdString(error->get<std::string>());
}

QString engineFailureMessage(const QByteArray& output) {
  if (auto message = engineErrorMessage(output)) return *message;
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
  const QString text = decoder(output);
  // Decoding happens in the conversion to QString above, so hasError() must be asked after it.
  if (output.isEmpty() || decoder.hasError()) {
    return QStringLiteral("The engine exited without an error message.");
  }
  return text;
}

}  // namespace orvane
