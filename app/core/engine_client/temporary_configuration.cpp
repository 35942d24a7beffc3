/*
 * Writes a configuration into a uniquely named folder and ties that folder's life to the object,
 * so a caller must keep the object while the path is in use.
 */
#include "app/core/engine_client/temporary_configuration.h"

#include <QDir>
#include <QUuid>

#include "app/core/configuration/configuration_store.h"

namespace orvane {

// This works out a path and creates nothing on disk; the random UUID keeps runs under one parent
// apart.
TemporaryConfiguration::Folder::Folder(const QString& parent)
    : path(QDir(parent.isEmpty() ? QDir::tempPath() : parent)
               .filePath(QUuid::createUuid().toString(QUuid::WithoutBraces))) {}

TemporaryConfiguration::Folder::~Folder() { QDir(path).removeRecursively(); }

// path_ is built from folder_, so folder_ must stay declared first.
TemporaryConfiguration::TemporaryConfiguration(const QString& parent,
                                               const Configuration& configuration)
    : folder_(parent), path_(QDir(folder_.path).filePath(QStringLiteral("config.json"))) {
  ConfigurationStore(path_).save(configuration);
}

}  // namespace orvane
