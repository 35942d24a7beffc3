#pragma once

// The tray icon's label: the template icon with the number of commits
// waiting drawn on it, a mark while the scan needs attention, and the same
// facts as one spoken sentence for the tooltip. Until the first scan has
// answered nothing is known: the label says the application is checking,
// with neither a count nor an alarm.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QRectF>
#include <QString>

#include <optional>

namespace orvane {

/// The template icon from the resources "menu-template-18" and its "@2x"
/// twin; an icon without images when they are missing.
QIcon menuIcon();

/// The count as a plain integer, never grouped.
QString menuBarCount(qint64 totalCommits);

/// The commits waiting, or none while the first scan has not answered.
using MenuBarTotal = std::optional<qint64>;

/// "orvane, 12 commits waiting", with ", scan needs attention" when stale;
/// "orvane, checking repositories…" without a count.
QString menuBarAccessibilityLabel(MenuBarTotal totalCommits, bool isStale);

/// The count's badge on an image of `size` pixels: the whole count, never
/// cut, in a font small enough for it to fit the image's width, and the
/// badge just wide enough for it, at the bottom right. Without a count the
/// badge holds an ellipsis.
struct MenuBarBadge {
  QString text;
  QFont font;
  QRectF rect;
};
MenuBarBadge menuBarBadge(MenuBarTotal totalCommits, int size);

/// A square image of `size` pixels: the template drawn light on a dark plate
/// of its own in its top-left part (so it reads on light and dark panels
/// alike, whatever the application's palette), the count on its badge and,
/// when stale and the count is known, an exclamation mark in a circle at
/// the top right.
QImage menuBarImage(const QIcon& icon, MenuBarTotal totalCommits, bool isStale, int size);

/// The tray's icon: menuBarImage drawn afresh in the pixels of whatever size
/// and scale the tray asks for.
QIcon menuBarIcon(const QIcon& icon, MenuBarTotal totalCommits, bool isStale);

}  // namespace orvane
