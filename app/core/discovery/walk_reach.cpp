#include "app/core/discovery/walk_reach.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include "app/core/configuration/file_system_path.h"
#include "shared/folder_walk_rules.h"

namespace orvane {

bool walkReaches(const QString& folder, const QString& path) {
  const QString root = FileSystemPath::canonical(folder);
  const QString target = FileSystemPath::canonical(path);
  if (!FileSystemPath::contains(target, root)) return false;
  const QStringList below = target.mid(root.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
  if (below.size() > walk::kDepth) return false;
  // The engine never enters the Library folder of the home it runs with.
  const QString library = FileSystemPath::canonical(QDir::homePath() + QStringLiteral("/Library"));
  QString reached = root == QLatin1String("/") ? QString() : root;
  for (const QString& name : below) {
    const QByteArray bytes = QFile::encodeName(name);
    if (walk::skipsFolder(std::string_view(bytes.constData(), size_t(bytes.size())))) return false;
    reached += QLatin1Char('/') + name;
    if (reached == library) return false;
  }
  return true;
}

bool walkCovers(const QString& folder, const QString& other) {
  // Each walk goes as deep below its own folder: one from above reaches
  // fewer levels below `other` than its own.
  return FileSystemPath::canonical(folder) == FileSystemPath::canonical(other);
}

bool anyWalkReaches(const QStringList& folders, const QString& path) {
  return std::any_of(folders.begin(), folders.end(),
                     [&](const QString& folder) { return walkReaches(folder, path); });
}

}  // namespace orvane
