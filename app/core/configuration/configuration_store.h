#pragma once

// Loads and saves config.json. No cache: every load reads the file and every
// save replaces it whole, atomically, so the engine never sees half a file.
// The file is also edited by hand while the application runs, so a change
// is made to the file as it is when the change is written (update), never
// to a copy read earlier.

#include <QString>

#include <functional>

#include "app/core/configuration/configuration.h"

namespace orvane {

/// One change of the configuration, made to the configuration it is given.
using ConfigurationChange = std::function<Configuration(const Configuration&)>;

/// What the file held when a change was made to it, and what it holds after.
struct ConfigurationUpdate {
  Configuration before;
  Configuration after;
};

class ConfigurationStore {
 public:
  /// `url` is the path of the configuration file.
  explicit ConfigurationStore(QString url) : url_(std::move(url)) {}

  /// The store for <XDG data folder>/Orvane/config.json, the engine's default too.
  static ConfigurationStore appSupport();

  const QString& url() const { return url_; }

  /// Defaults when nothing exists at `url`. A file that cannot be read throws
  /// UserFacingFailure naming the file and the cause, one that cannot be decoded
  /// DecodingError; a broken file is never replaced.
  Configuration load() const;

  /// load(), for a change to be made to what it returns: a file that cannot
  /// be read or decoded throws UserFacingFailure saying that nothing is saved,
  /// with the file's path and the cause.
  Configuration loadForChange() const;

  /// Applies `change` to the file as it is now (loadForChange) and saves the
  /// result, unless it is what the file holds: a change that changes nothing
  /// writes nothing. Throws what loadForChange, `change` or save throws;
  /// nothing is written then.
  ConfigurationUpdate update(const ConfigurationChange& change) const;

  /// Writes the default configuration when nothing is at `url`, as save
  /// does; a file that appears meanwhile is never replaced. Throws
  /// UserFacingFailure.
  void createWhenMissing() const;

  /// Creates missing folders with mode 0700, writes pretty-printed JSON with
  /// sorted keys into a temporary file of mode 0600 beside the target and
  /// renames it over the target. Throws UserFacingFailure; on failure
  /// the previous file stays as it was.
  void save(const Configuration& configuration) const;

 private:
  QString url_;
};

}  // namespace orvane
