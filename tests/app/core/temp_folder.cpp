/*
 * Creates a uniquely named folder for a test, gives file access by relative path, and deletes the
 * whole tree when the object goes.
 */
#include "tests/app/core/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdlib.h>

#include <stdexcept>

namespace orvane::testing {

TempFolder::TempFolder() {
  // mkdtemp replaces the X characters in place, so the pattern must be a writable buffer and holds
  // the real name afterwards.
  QByteArray pattern = QFile::encodeName(QDir::tempPath() + "/orvane-client-test-XXXXXX");
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = QFileInfo(QFile::decodeName(pattern)).canonicalFilePath();
}

TempFolder::~TempFolder() { QDir(path_).removeRecursively(); }

void TempFolder::write(const QString& relative, const QByteArray& content) const {
  const QString file = filePath(relative);
  QDir().mkpath(QFileInfo(file).path());
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size()) {
    throw std::runtime_error("cannot write " + file.toStdString());
  }
}

QByteArray TempFolder::read(const QString& relative) const {
  QFile in(filePath(relative));
  // An unopenable file reads as empty; exists() tells a missing file from an empty one.
  if (!in.open(QIODevice::ReadOnly)) return {};
  return in.readAll();
}

bool TempFolder::exists(const QString& relative) const {
  return QFileInfo::exists(filePath(relative));
}

}  // namespace orvane::testing
