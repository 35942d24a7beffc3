#pragma once

// A configuration of its own for one engine run (a folder search, a setup
// inspection), in a fresh folder that is removed with its content on every
// way out of the run.

#include <QString>

#include "app/core/configuration/configuration.h"

namespace orvane {

class TemporaryConfiguration {
 public:
  /// Saves `configuration` as config.json in a new folder under `parent`
  /// (the platform's temporary folder when empty). Throws the store's error;
  /// the folder is gone again then.
  TemporaryConfiguration(const QString& parent, const Configuration& configuration);
  TemporaryConfiguration(const TemporaryConfiguration&) = delete;
  TemporaryConfiguration& operator=(const TemporaryConfiguration&) = delete;

  /// The path of config.json, for "--config".
  const QString& path() const { return path_; }

 private:
  // Removes the folder; a member of its own so that it also goes when saving fails.
  struct Folder {
    explicit Folder(const QString& parent);
    ~Folder();
    QString path;
  };

  Folder folder_;
  QString path_;
};

}  // namespace orvane
