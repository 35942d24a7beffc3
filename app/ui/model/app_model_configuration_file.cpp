// The configuration file beside the running model. The user edits it by hand
// too, so the model follows the file, and every change it saves is made to
// the file as it is at that moment: an edit it has not read yet is kept.

#include <QFileInfo>
#include <QFileSystemWatcher>

#include "app/core/foundation/error_description.h"
#include "app/core/foundation/json_reader.h"
#include "app/ui/model/app_model.h"

namespace orvane {

void AppModel::readConfigurationFile(Configuration (ConfigurationStore::*load)() const) {
  if (!hasAcceptedAgreement_ || quitting_) return;
  Configuration read;
  ConfigurationFault fault = ConfigurationFault::Uncreatable;
  try {
    store_.createWhenMissing();
    fault = ConfigurationFault::Unreadable;
    watchConfigurationFile();  // before reading, so that no later change goes unseen
    read = (store_.*load)();
  } catch (const DecodingError& error) {
    // The file was read: what it holds is wrong, and the user must find it.
    failConfigurationFile(fault, QStringLiteral("The configuration file ") + store_.url() +
                                     QStringLiteral(" could not be read: ") + error.message());
    return;
  } catch (const std::exception& error) {
    failConfigurationFile(fault, errorDescription(error));
    return;
  }
  publish(configurationFault_, ConfigurationFault::None, &AppModel::configurationFaultChanged);
  if (configurationLoaded_) {
    adoptConfiguration(read);
    return;
  }
  setConfiguration(read);
  setConfigurationLoaded(true);
  restartTimer();
  rescan();
}

void AppModel::failConfigurationFile(ConfigurationFault fault, const QString& message) {
  setErrorMessage(message);
  setConfigurationLoaded(false);
  publish(configurationFault_, fault, &AppModel::configurationFaultChanged);
}

void AppModel::watchConfigurationFile() {
  if (!fileWatcher_) {
    fileWatcher_ = std::make_unique<QFileSystemWatcher>();
    connect(fileWatcher_.get(), &QFileSystemWatcher::directoryChanged, this,
            &AppModel::configurationFileChanged);
    // An edit in place changes the file but not its folder.
    connect(fileWatcher_.get(), &QFileSystemWatcher::fileChanged, this,
            &AppModel::configurationFileChanged);
  }
  // A folder that was removed is no longer watched, also once it is made
  // again: each read watches the folder that holds the file now.
  const QString folder = QFileInfo(store_.url()).absolutePath();
  if (!fileWatcher_->directories().contains(folder)) fileWatcher_->addPath(folder);
  watchFileItself();
}

void AppModel::watchFileItself() {
  // A save renames a new file over the watched one: the watch follows the
  // name to the file that holds it now.
  if (fileWatcher_->files().contains(store_.url())) fileWatcher_->removePath(store_.url());
  if (QFileInfo(store_.url()).isFile()) fileWatcher_->addPath(store_.url());
}

void AppModel::configurationFileChanged() {
  watchFileItself();
  // Named for the file: what is shown may stand beside a failed save.
  readConfigurationFile(&ConfigurationStore::loadForChange);
}

void AppModel::adoptConfiguration(const Configuration& configuration, bool refresh) {
  if (configuration == configuration_) return;
  setConfiguration(configuration);
  restartTimer();
  if (refresh) rescan();
}

ConfigurationUpdate AppModel::saveChange(const ConfigurationChange& change, bool refresh) {
  ConfigurationUpdate update = store_.update(change);
  adoptConfiguration(update.after, refresh);
  return update;
}

}  // namespace orvane
