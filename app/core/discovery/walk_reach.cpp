#include "app/core/discovery/walk_reach.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <optional>

#include "app/core/configuration/file_system_path.h"
#include "shared/folder_walk_rules.h"

namespace orvane {
namespace {

/// How many levels below `folder` its walk reaches `path`; none when it does not.
std::optional<qsizetype> walkLevelOf(const QString& folder, const QString& path) {
  const QString root = FileSystemPath::canonical(folder);
  const QString target = FileSystemPath::canonical(path);
  if (!FileSystemPath::contains(target, root)) return std::nullopt;
  const QStringList below = target.mid(root.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
  if (below.size() > walk::kDepth) return std::nullopt;
  // The engine never enters the Library folder of the home it runs with.
  const QString library = FileSystemPath::canonical(QDir::homePath() + QStringLiteral("/Library"));
  QString reached = root == QLatin1String("/") ? QString() : root;
  for (const QString& name : below) {
    const QByteArray bytes = QFile::encodeName(name);
    if (walk::skipsFolder(std::string_view(bytes.constData(), size_t(bytes.size())))) {
      return std::nullopt;
    }
    reached += QLatin1Char('/') + name;
    if (reached == library) return std::nullopt;
  }
  return below.size();
}

}  // namespace

bool walkReaches(const QString& folder, const QString& path) {
  return walkLevelOf(folder, path).has_value();
}

bool walkCovers(const QString& folder, const QString& other) {
  // Below `other` both walks skip the same names, so the depth decides.
  const std::optional<qsizetype> level = walkLevelOf(folder, other);
  if (!level) return false;
  const qsizetype levelsOnBelow = walk::kDepth - *level;
  return levelsOnBelow >= walk::kDepth;  // as deep as the walk of `other` itself
}

bool anyWalkReaches(const QStringList& folders, const QString& path) {
  return std::any_of(folders.begin(), folders.end(),
                     [&](const QString& folder) { return walkReaches(folder, path); });
}

}  // namespace orvane
