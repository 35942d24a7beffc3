#pragma once

// Which folders the engine's walk of the watched folders reaches: a folder
// inside a watched folder is found through it only when it lies no deeper
// than the walk goes and not below a folder the walk skips. Setup and the
// settings ask it so that they neither watch a folder twice nor take a folder
// for watched when no walk finds it, or when a walk finds only part of what
// watching it would.

#include <QString>
#include <QStringList>

namespace orvane {

/// Whether the walk of the watched folder `folder` reaches `path`: `path` is
/// `folder` or lies below it, at most six levels down, through no hidden,
/// dependency or build-output folder and not through the user's Library
/// folder. Both are compared in canonical form.
bool walkReaches(const QString& folder, const QString& path);

/// Whether the walk of `folder` reaches all that the walk of `other` would:
/// every folder below `other` as deep as its own walk goes, through the same
/// skipped names. As each walk goes six levels below its own folder, only
/// `folder` itself, however spelled, covers it; a folder below it is walked
/// fewer levels deep from `folder`.
bool walkCovers(const QString& folder, const QString& other);

/// Whether the walk of one of `folders` reaches `path`.
bool anyWalkReaches(const QStringList& folders, const QString& path);

}  // namespace orvane
