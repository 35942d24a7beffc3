#pragma once

#include <QString>
#include <QStringList>

namespace orvane {

class JsonReader;

/// One commit waiting to be pushed, as the scan reports it.
struct Commit {
  QString sha;  // abbreviated
  QString subject;
  QStringList files;

  QString id() const { return sha; }
  bool operator==(const Commit&) const = default;

  /// Requires "sha", "subject" and "files"; throws DecodingError.
  static Commit fromJson(const JsonReader& object);
};

}  // namespace orvane
