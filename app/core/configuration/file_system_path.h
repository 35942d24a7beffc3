#pragma once

// One canonical form for comparing paths from different sources (folder
// panels, config.json, engine replies): absolute, with links, "." and ".."
// resolved as far as the path exists and folded by rule below that.

#include <QString>

namespace orvane::FileSystemPath {

/// Never fails. A relative path is taken against the current folder; the
/// deepest existing ancestor goes through realpath(3) and the missing
/// components below it are appended again ("." dropped, ".." folded, never
/// above "/"). No trailing slash except for "/" itself.
QString canonical(const QString& path);

/// True when `path` is `folder` or lies below it, both in canonical form.
/// Exact texts: "/a/bc" is not in "/a/b".
bool contains(const QString& path, const QString& folder);

}  // namespace orvane::FileSystemPath
