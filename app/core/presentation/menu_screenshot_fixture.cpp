/*
 * Supplies made-up menu contents for screenshots, with a fixed scan time and a file name for each
 * combination. all() crosses row counts with light or dark and idle or refreshing; its rows come
 * from sampleRepository(), which derives them from the index alone, so repeated runs give the same
 * data.
 */
#include "app/core/presentation/menu_screenshot_fixture.h"

#include <nlohmann/json.hpp>

#include "app/core/foundation/json_reader.h"

namespace orvane {

MenuScreenshotFixture::MenuScreenshotFixture(QList<Repository> repositories, bool dark,
                                             bool refreshing)
    : repositories(std::move(repositories)), dark(dark), refreshing(refreshing) {}

QDateTime MenuScreenshotFixture::fixedLastScan() {
  // A constant in UTC, so the value does not follow the machine's clock or time zone.
  return QDateTime::fromSecsSinceEpoch(1794657600, Qt::UTC);
}

Repository MenuScreenshotFixture::sampleRepository(int index) {
  static const char* const kNames[] = {"website", "api", "documentation"};
  // The kinds repeat every three rows: 0 is one commit ahead, 1 is two behind, and 2 has nothing
  // waiting.
  const int kind = index % 3;
  std::string name = kNames[kind];
  // The suffix keeps names and paths distinct once the kinds repeat: index 3 becomes "website-4"
  // and index 4 "api-5".
  if (index >= 3) name += "-" + std::to_string(index + 1);
  const std::string path = "/Users/example/Projects/acme/" + name;
  const std::string branch = kind == 0 ? "feature/navigation" : "main";
  // Decoded like a scan entry, so the samples go through the same rules.
  const nlohmann::json entry = {
      {"path", path},
      {"repo_path", path},
      {"name", name},
      {"branch", branch},
      {"upstream", "origin/" + branch},
      {"head", "abc1234"},
      {"ahead", kind == 0 ? 1 : 0},
      {"behind", kind == 1 ? 2 : 0},
      {"diverged", false},
      {"dirty", false},
      {"detached", false},
      {"no_upstream", false},
      {"production", false},
      {"commits", nlohmann::json::array()},
  };
  // The reader only points at `entry`, which is gone once this function returns.
  return Repository::fromJson(JsonReader(entry));
}

QList<MenuScreenshotFixture> MenuScreenshotFixture::all() {
  QList<MenuScreenshotFixture> fixtures;
  // Three counts, two appearances and two refresh states make 12 fixtures.
  for (const int count : {1, 3, 25}) {
    QList<Repository> repositories;
    for (int index = 0; index < count; ++index) repositories.append(sampleRepository(index));
    for (const bool dark : {false, true}) {
      fixtures.append(MenuScreenshotFixture(repositories, dark, false));
      fixtures.append(MenuScreenshotFixture(repositories, dark, true));
    }
  }
  return fixtures;
}

QString MenuScreenshotFixture::filename() const {
  // Three rows, dark and refreshing give "menu-3-dark-refreshing.png". The name holds everything
  // all() varies, so its fixtures do not overwrite one another.
  return QStringLiteral("menu-%1-%2-%3.png")
      .arg(repositories.size())
      .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
      .arg(refreshing ? QStringLiteral("refreshing") : QStringLiteral("idle"));
}

}  // namespace orvane
