/*
 * Loads and saves the accepted agreement date as a small file of its own. A missing file means
 * nothing was accepted yet, while one that cannot be opened, is not valid UTF-8 or is empty raises
 * a failure naming the path, so damage is not mistaken for a first run. Saving makes the folder
 * when needed.
 */
#include "app/platform/agreement_file_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>

namespace orvane {
namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

AgreementStoreFailure fileFailure(const QString& path) {
  return AgreementStoreFailure(
      QStringLiteral("Orvane could not read or save your agreement acceptance in %1. Check that "
                     "the file and its folder are yours and writable, and try again.")
          .arg(QDir::toNativeSeparators(path)));
}

}  // namespace

AgreementFileStore::AgreementFileStore(QString path) : path_(std::move(path)) {}

QString AgreementFileStore::defaultPath() {
  // GenericConfigLocation honours XDG_CONFIG_HOME.
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return QDir(config).filePath(QStringLiteral("Orvane/accepted-eula-date"));
}

std::optional<QString> AgreementFileStore::loadAcceptedDate() {
  QFile file(path_);
  if (!file.exists()) return std::nullopt;
  if (!file.open(QIODevice::ReadOnly)) throw fileFailure(path_);
  // Read as the keyring's value is: the bytes unchanged, no trimming.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
  const QString date = decoder.decode(file.readAll());
  if (decoder.hasError() || date.isEmpty()) throw fileFailure(path_);
  return date;
}

void AgreementFileStore::saveAcceptedDate(const QString& date) {
  const QString folder = QFileInfo(path_).path();
  // A folder that already exists keeps its mode; only one made here is narrowed, with the execute
  // bit added because its owner could not enter it otherwise.
  if (!QFileInfo::exists(folder)) {
    if (!QDir().mkpath(folder)) throw fileFailure(path_);
    QFile::setPermissions(folder, kOwnerOnly | QFileDevice::ExeOwner);
  }
  // QSaveFile writes to a temporary file and renames it over the target in commit(), so an earlier
  // date survives a failure at any step.
  QSaveFile file(path_);
  // The private mode is set before any byte is written.
  if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kOwnerOnly) ||
      file.write(date.toUtf8()) < 0 || !file.commit()) {
    throw fileFailure(path_);
  }
}

}  // namespace orvane
