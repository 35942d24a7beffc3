/*
 * Turns JSON text into Qt values and reports the first problem met as a DecodingError. parseJson()
 * yields the tree, and a JsonReader points at one object in it together with that object's path.
 * The typed reads locate a member through find() or require() and then pass it to a static
 * conversion that checks its type, so a missing member and a wrong type give different messages.
 * Nested readers extend the path as they descend and point into the same tree.
 */
#include "app/core/foundation/json_reader.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <string_view>

namespace orvane {

namespace {

// An empty path stands for the top-level value, as in "the document must be an object".
QString describe(const QString& path) {
  return path.isEmpty() ? QStringLiteral("the document") : path;
}

// `problem` brings its own leading space, since it is joined straight onto the path.
[[noreturn]] void fail(const QString& path, const char* problem) {
  throw DecodingError(path, describe(path) + QLatin1String(problem));
}

}  // namespace

nlohmann::json parseJson(QByteArrayView bytes) {
  // The parser takes a NUL for the end of the input and would ignore the rest.
  if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0) {
    throw DecodingError(QString(), QStringLiteral("not valid JSON: NUL byte at offset %1").arg(nul));
  }
  try {
    return nlohmann::json::parse(bytes.begin(), bytes.end());
  } catch (const nlohmann::json::exception& error) {
    // Any of the library's failures, a number out of range included. Drop
    // its "[json.exception.parse_error.101] " tag.
    QString detail = QString::fromUtf8(error.what());
    // Adding 2 skips the bracket and the space after it; a message without a leading tag is kept
    // whole.
    const qsizetype tagEnd = detail.indexOf(QLatin1String("] "));
    if (detail.startsWith(QLatin1Char('[')) && tagEnd >= 0) detail = detail.mid(tagEnd + 2);
    throw DecodingError(QString(), QStringLiteral("not valid JSON: ") + detail);
  }
}

JsonReader::JsonReader(const nlohmann::json& value, QString path)
    : object_(&value), path_(std::move(path)) {
  if (!value.is_object()) fail(path_, " must be an object");
}

// Path "repositories[2]" and key "ahead" give "repositories[2].ahead"; at the top level the key
// stands alone.
QString JsonReader::pathOf(const char* key) const {
  const QString name = QString::fromUtf8(key);
  return path_.isEmpty() ? name : path_ + QLatin1Char('.') + name;
}

// Quoted, unlike pathOf(), because a name taken from the data may itself contain dots: path "a"
// and name "x.y" give a["x.y"].
QString JsonReader::memberPath(const QString& name) const {
  return path_ + QStringLiteral("[\"") + name + QStringLiteral("\"]");
}

QString JsonReader::elementPath(const QString& path, std::size_t index) {
  return path + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
}

void JsonReader::refuseCaseVariants(std::initializer_list<const char*> keys) const {
  // The casts are needed because std::tolower is undefined for negative values, which the bytes of
  // a UTF-8 name can be where char is signed.
  const auto sameIgnoringCase = [](std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
  };
  for (const auto& [name, member] : object_->items()) {
    for (const char* key : keys) {
      // The exact spelling passes. For the key "path", a member "Path" throws even when "path" is
      // present as well.
      if (name != key && sameIgnoringCase(name, key)) {
        const QString path = pathOf(name.c_str());
        throw DecodingError(path, path + QStringLiteral(" must be written ") + QString::fromUtf8(key));
      }
    }
  }
}

const nlohmann::json* JsonReader::find(const char* key) const {
  const auto found = object_->find(key);
  // Treating null as absent here carries over to the typed reads: the optional ones return none
  // and the required ones report the member as missing.
  if (found == object_->end() || found->is_null()) return nullptr;
  return &*found;
}

const nlohmann::json& JsonReader::require(const char* key) const {
  const nlohmann::json* value = find(key);
  if (!value) fail(pathOf(key), " is missing");
  return *value;
}

QString JsonReader::toString(const nlohmann::json& value, const QString& path) {
  // Checked before the access, so that a mismatch becomes a DecodingError with a path and not the
  // library's own exception.
  if (!value.is_string()) fail(path, " must be a string");
  return QString::fromStdString(value.get_ref<const std::string&>());
}

qint64 JsonReader::toInt64(const nlohmann::json& value, const QString& path) {
  // The parser keeps 60 and 60.0 apart: only the first is a whole number here.
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    // The parser stores non-negative integers as unsigned, so the upper bound is tested here:
    // 9223372036854775807 passes and 9223372036854775808 fails.
    if (number > std::uint64_t(std::numeric_limits<qint64>::max())) {
      fail(path, " is out of range");
    }
    return qint64(number);
  }
  // Parsed negative integers reach this point and already fit. An integer too large for the
  // parser's 64-bit types has become floating point by now, so it is refused as not whole.
  if (!value.is_number_integer()) fail(path, " must be a whole number");
  return value.get<std::int64_t>();
}

bool JsonReader::toBool(const nlohmann::json& value, const QString& path) {
  if (!value.is_boolean()) fail(path, " must be true or false");
  return value.get<bool>();
}

void JsonReader::requireArray(const nlohmann::json& value, const QString& path) {
  if (!value.is_array()) fail(path, " must be a list");
}

// One wrong element fails the whole list: a number in second place under "tags" is reported as
// "tags[1] must be a string". An empty array gives an empty list.
QStringList JsonReader::toStringList(const nlohmann::json& value, const QString& path) {
  requireArray(value, path);
  QStringList result;
  result.reserve(qsizetype(value.size()));
  for (std::size_t i = 0; i < value.size(); ++i) {
    result.append(toString(value[i], elementPath(path, i)));
  }
  return result;
}

QString JsonReader::requiredString(const char* key) const {
  return toString(require(key), pathOf(key));
}

// None means absent or null; a present value of the wrong type still throws. The other optional
// reads follow the same rule.
std::optional<QString> JsonReader::optionalString(const char* key) const {
  const nlohmann::json* value = find(key);
  if (!value) return std::nullopt;
  return toString(*value, pathOf(key));
}

qint64 JsonReader::requiredInt64(const char* key) const {
  return toInt64(require(key), pathOf(key));
}

std::optional<qint64> JsonReader::optionalInt64(const char* key) const {
  const nlohmann::json* value = find(key);
  if (!value) return std::nullopt;
  return toInt64(*value, pathOf(key));
}

bool JsonReader::requiredBool(const char* key) const {
  return toBool(require(key), pathOf(key));
}

std::optional<bool> JsonReader::optionalBool(const char* key) const {
  const nlohmann::json* value = find(key);
  if (!value) return std::nullopt;
  return toBool(*value, pathOf(key));
}

QStringList JsonReader::requiredStringList(const char* key) const {
  return toStringList(require(key), pathOf(key));
}

std::optional<QStringList> JsonReader::optionalStringList(const char* key) const {
  const nlohmann::json* value = find(key);
  if (!value) return std::nullopt;
  return toStringList(*value, pathOf(key));
}

JsonReader JsonReader::requiredObject(const char* key) const {
  return JsonReader(require(key), pathOf(key));
}

std::optional<JsonReader> JsonReader::optionalObject(const char* key) const {
  const nlohmann::json* value = find(key);
  if (!value) return std::nullopt;
  return JsonReader(*value, pathOf(key));
}

}  // namespace orvane
