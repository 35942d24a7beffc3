#pragma once

// How the views show text that comes from outside the application: the
// names, paths and branches of repositories, commit subjects, and git's and
// the engine's messages. Only what is drawn changes; the text itself, as it
// is compared, typed and passed on, stays as it is.

#include <QString>

namespace orvane {

/// `outside` with each bidirectional control shown as a visible mark naming
/// it ("<U+202E>"), so that no control can reorder what is drawn and one
/// name cannot pass for another.
QString shownText(const QString& outside);

/// shownText() on one line, for a name, path, branch or subject: each line
/// break shows as a space.
QString shownLine(const QString& outside);

}  // namespace orvane
