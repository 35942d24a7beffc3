#pragma once

// Lenient typed reads of JSON written by the engine or found in config.json:
// unknown members are ignored, a null member counts as absent, and any missing
// required member or wrong type fails the whole document with a DecodingError
// that names the failing member. Values become Qt types here.

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <optional>
#include <stdexcept>

namespace orvane {

class DecodingError : public std::runtime_error {
 public:
  DecodingError(const QString& key, const QString& message)
      : std::runtime_error(message.toStdString()), key_(key), message_(message) {}

  /// Path of the failing member ("repositories[2].ahead"); empty for the document.
  const QString& key() const { return key_; }
  const QString& message() const { return message_; }

 private:
  QString key_;
  QString message_;
};

/// Parses one whole JSON document; malformed text throws DecodingError.
nlohmann::json parseJson(QByteArrayView bytes);

/// Reads the members of one JSON object, which must outlive the reader.
/// `path` names the object in messages.
class JsonReader {
 public:
  /// Throws DecodingError unless `value` is an object.
  explicit JsonReader(const nlohmann::json& value, QString path = {});

  const QString& path() const { return path_; }
  /// The member's path as messages name it.
  QString pathOf(const char* key) const;

  /// Throws "<path> must be written <key>" for a member whose name differs
  /// from one of `keys` only in ASCII letter case: the engine refuses such a
  /// name, so the two readers of one file must not give it two meanings.
  void refuseCaseVariants(std::initializer_list<const char*> keys) const;

  /// The member, or nullptr when it is absent or null.
  const nlohmann::json* find(const char* key) const;
  /// The member; throws "<path> is missing" when it is absent or null.
  const nlohmann::json& require(const char* key) const;

  QString requiredString(const char* key) const;
  std::optional<QString> optionalString(const char* key) const;
  qint64 requiredInt64(const char* key) const;
  std::optional<qint64> optionalInt64(const char* key) const;
  bool requiredBool(const char* key) const;
  std::optional<bool> optionalBool(const char* key) const;
  QStringList requiredStringList(const char* key) const;
  std::optional<QStringList> optionalStringList(const char* key) const;
  JsonReader requiredObject(const char* key) const;
  std::optional<JsonReader> optionalObject(const char* key) const;

  /// A list whose elements are objects, each read by `read(const JsonReader&)`.
  template <typename Read>
  auto requiredList(const char* key, Read read) const {
    return readObjectList(require(key), pathOf(key), read);
  }
  template <typename Read>
  auto optionalList(const char* key, Read read) const
      -> std::optional<decltype(requiredList(key, read))> {
    const nlohmann::json* value = find(key);
    if (!value) return std::nullopt;
    return readObjectList(*value, pathOf(key), read);
  }

  /// Each member of this object with its name, in name order.
  template <typename Read>
  auto members(Read read) const {
    QList<std::pair<QString, decltype(read(*this))>> result;
    for (const auto& [name, member] : object_->items()) {
      const QString memberName = QString::fromStdString(name);
      result.append({memberName, read(JsonReader(member, memberPath(memberName)))});
    }
    return result;
  }

  /// Reads a JSON array of objects, each through `read`.
  template <typename Read>
  static auto readObjectList(const nlohmann::json& value, const QString& path, Read read) {
    requireArray(value, path);
    QList<decltype(read(std::declval<const JsonReader&>()))> result;
    result.reserve(qsizetype(value.size()));
    for (std::size_t i = 0; i < value.size(); ++i) {
      result.append(read(JsonReader(value[i], elementPath(path, i))));
    }
    return result;
  }

  // Conversions of one value; `path` names it in the error.
  static QString toString(const nlohmann::json& value, const QString& path);
  static qint64 toInt64(const nlohmann::json& value, const QString& path);
  static bool toBool(const nlohmann::json& value, const QString& path);
  static QStringList toStringList(const nlohmann::json& value, const QString& path);

 private:
  static void requireArray(const nlohmann::json& value, const QString& path);
  static QString elementPath(const QString& path, std::size_t index);
  QString memberPath(const QString& name) const;

  const nlohmann::json* object_;
  QString path_;
};

}  // namespace orvane
