#pragma once

// The tray icon's label: the template icon with the number of commits
// waiting drawn on it, a mark while the scan needs attention, and the same
// facts as one spoken sentence for the tooltip.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QRectF>
#include <QString>

namespace orvane {

/// The template icon from the resources "menu-template-18" and its "@2x"
/// twin; an icon without images when they are missing.
QIcon menuIcon();

/// The count as a plain integer, never grouped.
QString menuBarCount(qint64 totalCommits);

/// "orvane, 12 commits waiting", with ", scan needs attention" when stale.
QString menuBarAccessibilityLabel(qint64 totalCommits, bool isStale);

/// The count's badge on an image of `size` pixels: the whole count, never
/// cut, in a font small enough for it to fit the image's width, and the
/// badge just wide enough for it, at the bottom right.
struct MenuBarBadge {
  QString text;
  QFont font;
  QRectF rect;
};
MenuBarBadge menuBarBadge(qint64 totalCommits, int size);

/// A square image of `size` pixels: the template drawn light on a dark plate
/// of its own in its top-left part (so it reads on light and dark panels
/// alike, whatever the application's palette), the count on its badge and,
/// when stale, an exclamation mark in a circle at the top right.
QImage menuBarImage(const QIcon& icon, qint64 totalCommits, bool isStale, int size);

/// The tray's icon: menuBarImage drawn afresh in the pixels of whatever size
/// and scale the tray asks for.
QIcon menuBarIcon(const QIcon& icon, qint64 totalCommits, bool isStale);

}  // namespace orvane
