#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace orvane {

// The "error" text when `value` is the engine's error object (a JSON object
// whose top-level "error" member is a string); none otherwise.
std::optional<QString> engineErrorMessage(const nlohmann::json& value);
// The same for an engine's whole output.
std::optional<QString> engineErrorMessage(const QByteArray& output);

// The message shown for an engine run that did not exit with status 0: the
// error object's text, else the whole output when it is non-empty UTF-8
// text, else a fixed notice.
QString engineFailureMessage(const QByteArray& output);

}  // namespace orvane
