#pragma once

// The fixed sample states the menu is rendered from for screenshots: three
// list lengths, each light and dark, idle and refreshing.

#include <QDateTime>
#include <QList>
#include <QString>

#include "app/core/scan/repository.h"

namespace orvane {

struct MenuScreenshotFixture {
  MenuScreenshotFixture(QList<Repository> repositories, bool dark, bool refreshing);

  /// 2026-11-14 12:00:00 UTC, the last check every picture shows.
  static QDateTime fixedLastScan();
  /// The twelve fixtures: counts 1, 3 and 25, each light idle, light
  /// refreshing, dark idle, dark refreshing. Throws DecodingError should a
  /// sample repository not decode.
  static QList<MenuScreenshotFixture> all();
  /// Sample repository `index` (from 0), decoded as the engine would report it.
  static Repository sampleRepository(int index);

  /// "menu-<count>-<dark|light>-<refreshing|idle>.png".
  QString filename() const;

  QList<Repository> repositories;
  bool dark = false;
  bool refreshing = false;
  QDateTime lastScan = fixedLastScan();
};

}  // namespace orvane
