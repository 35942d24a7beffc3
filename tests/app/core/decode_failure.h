#pragma once

// The message of the DecodingError that reading `json` with `read` throws.

#include <QString>

#include "app/core/foundation/json_reader.h"

namespace orvane {

template <typename Read>
QString decodeFailure(const QByteArray& json, Read read) {
  try {
    const nlohmann::json document = parseJson(json);
    read(document);
  } catch (const DecodingError& error) {
    return error.message();
  }
  return QStringLiteral("no failure");
}

}  // namespace orvane
