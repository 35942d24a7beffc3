#pragma once

// Loads and saves config.json. No cache: every load reads the file and every
// save replaces it whole, atomically, so the engine never sees half a file.

#include <QString>

#include "app/core/configuration/configuration.h"

namespace orvane {

class ConfigurationStore {
 public:
  /// `url` is the path of the configuration file.
  explicit ConfigurationStore(QString url) : url_(std::move(url)) {}

  /// The store for <XDG data folder>/Orvane/config.json, the engine's default too.
  static ConfigurationStore appSupport();

  const QString& url() const { return url_; }

  /// Defaults when nothing exists at `url`. A file that cannot be read throws
  /// EngineFailure naming the file and the cause, one that cannot be decoded
  /// DecodingError; a broken file is never replaced.
  Configuration load() const;

  /// Creates missing folders with mode 0700, writes pretty-printed JSON with
  /// sorted keys into a temporary file of mode 0600 beside the target and
  /// renames it over the target. Throws EngineFailure; on failure
  /// the previous file stays as it was.
  void save(const Configuration& configuration) const;

 private:
  QString url_;
};

}  // namespace orvane
