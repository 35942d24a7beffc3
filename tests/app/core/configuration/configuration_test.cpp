/*
 * Tests Configuration as a value, without files: decoding from JSON, encoding back, finding the
 * effective safety of one repository, and equality. The helpers decode and failure take JSON text,
 * one giving the configuration and the other the message of the failed decoding, so the tables can
 * pair a text with its outcome. Together the tests fix which odd inputs fall back to a default and
 * which fail the whole document.
 */
#include "app/core/configuration/configuration.h"

#include <gtest/gtest.h>

#include "app/core/foundation/json_reader.h"
#include "tests/app/core/decode_failure.h"

namespace orvane {
namespace {

Configuration decode(const char* json) {
  return Configuration::fromJson(parseJson(QByteArray(json)));
}

QString failure(const char* json) {
  return decodeFailure(json, [](const nlohmann::json& d) { Configuration::fromJson(d); });
}

TEST(ConfigurationTest, InitializerSetsThreeFieldsAndDefaultsTheRest) {
  // The constructor takes watched folders, production repositories and the interval, in that
  // order. It accepts a negative interval, which decoding refuses.
  const Configuration configuration({"/w"}, {"/p"}, -3);
  EXPECT_EQ(configuration.watchedFolders, QStringList({"/w"}));
  EXPECT_EQ(configuration.productionRepos, QStringList({"/p"}));
  EXPECT_EQ(configuration.intervalSeconds, -3);  // not checked here
  EXPECT_TRUE(configuration.excludedRepos.isEmpty());
  EXPECT_TRUE(configuration.repoSafety.isEmpty());
  EXPECT_EQ(configuration.safetyDefaults, SafetySettings());
  EXPECT_EQ(Configuration(), Configuration({}, {}, 60));
}

TEST(ConfigurationTest, DecodesLeniently) {
  EXPECT_EQ(decode("{}"), Configuration());
  // A null for a known key counts as an absent key, and unknown keys are ignored whatever they
  // hold.
  EXPECT_EQ(decode(R"({"watched_folders": null, "repo_safety": null, "unknown": [1]})"),
            Configuration());
  struct Interval {
    const char* json;
    qint64 expected;
  };
  // Zero and null both mean the default of 60. Values from 1 upwards pass unchanged, so 1 is not
  // raised and 100000 is not capped.
  for (const Interval& c : {Interval{R"({"interval_seconds": 0})", 60},
                            Interval{R"({"interval_seconds": null})", 60},
                            Interval{R"({"interval_seconds": 1})", 1},
                            Interval{R"({"interval_seconds": 100000})", 100000}}) {
    EXPECT_EQ(decode(c.json).intervalSeconds, c.expected) << c.json;
  }

  const Configuration full = decode(R"({
    "watched_folders": ["/src", "/work"], "excluded_repos": ["/src/old"],
    "production_repos": ["/src/live"], "interval_seconds": 300,
    "safety_defaults": {"pull_rebase": true},
    "repo_safety": {"/src/live": {"publish": "off"}, "/src/Lib2": {}},
    "repository_order": ["/src/live", "/src/app"]})");
  Configuration expected({"/src", "/work"}, {"/src/live"}, 300);
  expected.excludedRepos = {"/src/old"};
  expected.safetyDefaults.pullRebase = true;
  expected.repoSafety["/src/live"].publish = PublishPolicy::Off;
  // The empty object in the text still creates an entry. Without this line the maps would differ
  // by one key and the comparison would fail.
  expected.repoSafety["/src/Lib2"] = SafetySettings();
  expected.repositoryOrder = {"/src/live", "/src/app"};
  EXPECT_EQ(full, expected);
  // Encoding and decoding again loses nothing, including the entry with no switch set.
  EXPECT_EQ(Configuration::fromJson(full.toJson()), full);
}

TEST(ConfigurationTest, FirstBadKeyInReadingOrderFailsTheWhole) {
  struct Case {
    const char* json;
    const char* message;
  };
  // The message gives the path to the bad value, with an index for lists and a quoted key for
  // maps. 60.0 fails because it is written as a fraction, while 18446744073709551615 is a whole
  // number but exceeds the signed 64-bit range, so it gets another message. Null is refused for a
  // single entry of repo_safety, though it is accepted for the whole key. The last three cases
  // show that the reading order is fixed and does not follow the text: watched_folders, then
  // production_repos, repository_order and interval_seconds.
  const Case cases[] = {
      {R"([])", "the document must be an object"},
      {R"({"interval_seconds": -5})", "interval_seconds must be positive"},
      {R"({"interval_seconds": 60.0})", "interval_seconds must be a whole number"},
      {R"({"interval_seconds": 1e30})", "interval_seconds must be a whole number"},
      {R"({"interval_seconds": 18446744073709551615})", "interval_seconds is out of range"},
      {R"({"watched_folders": "/src"})", "watched_folders must be a list"},
      {R"({"excluded_repos": [null]})", "excluded_repos[0] must be a string"},
      {R"({"safety_defaults": {"publish": "never"}})",
       "safety_defaults.publish must be off, ask or always"},
      {R"({"repo_safety": {"/r": {"cleanup": "now"}}})",
       "repo_safety[\"/r\"].cleanup must be off, suggest or auto"},
      {R"({"repo_safety": {"/r": null}})", "repo_safety[\"/r\"] must be an object"},
      {R"({"repository_order": {}})", "repository_order must be a list"},
      // Two bad keys: the one read first is reported.
      {R"({"interval_seconds": -5, "watched_folders": "x"})", "watched_folders must be a list"},
      {R"({"repository_order": 1, "production_repos": 2})", "production_repos must be a list"},
      {R"({"interval_seconds": -1, "repository_order": 1})", "repository_order must be a list"},
  };
  for (const Case& c : cases) EXPECT_EQ(failure(c.json), QString::fromUtf8(c.message)) << c.json;
}

TEST(ConfigurationTest, EncodesAllSevenKeysEveryTime) {
  // Empty lists and maps are written out, while switches that are not set are left out, so
  // safety_defaults is an empty object.
  EXPECT_EQ(Configuration().toJson(), nlohmann::json::parse(R"({
    "excluded_repos": [], "interval_seconds": 60, "production_repos": [],
    "repo_safety": {}, "repository_order": [], "safety_defaults": {},
    "watched_folders": []})"));
}

TEST(ConfigurationTest, SafetyLaysDefaultsThenTheExactEntryOverSafe) {
  // The defaults switch pushExisting off and pullRebase on; the entry for /src/app switches
  // pushExisting on again and sets publish. For that path the entry wins where it has a value,
  // pullRebase comes from the defaults, and the remaining values come from safe().
  Configuration configuration;
  configuration.safetyDefaults.pushExisting = false;
  configuration.safetyDefaults.pullRebase = true;
  configuration.repoSafety["/src/app"].pushExisting = true;
  configuration.repoSafety["/src/app"].publish = PublishPolicy::Always;

  SafetySettings defaultsOnly = SafetySettings::safe();
  defaultsOnly.pushExisting = false;
  defaultsOnly.pullRebase = true;
  EXPECT_EQ(configuration.safety("/src/other"), defaultsOnly);
  EXPECT_EQ(configuration.safety("/src/app/"), defaultsOnly);  // exact texts only

  // Starts from the defaults result, because an entry changes only the switches it sets.
  SafetySettings withEntry = defaultsOnly;
  withEntry.pushExisting = true;
  withEntry.publish = PublishPolicy::Always;
  EXPECT_EQ(configuration.safety("/src/app"), withEntry);
}

TEST(ConfigurationTest, EqualityComparesListsInOrderAndMapsByContent) {
  Configuration first, second;
  first.repositoryOrder = {"/a", "/b"};
  second.repositoryOrder = {"/b", "/a"};
  EXPECT_NE(first, second);

  // Makes the lists equal, so that from here on only the maps can decide the comparison.
  second.repositoryOrder = first.repositoryOrder;
  // The two maps are filled in opposite orders, which must not matter.
  first.repoSafety["/a"].pullFF = false;
  first.repoSafety["/b"].pushTags = true;
  second.repoSafety["/b"].pushTags = true;
  second.repoSafety["/a"].pullFF = false;
  EXPECT_EQ(first, second);
  // A switch that is not set differs from one set to false: the first lets the defaults through,
  // the second overrides them.
  second.repoSafety["/a"].pullFF = std::nullopt;
  EXPECT_NE(first, second);
}

}  // namespace
}  // namespace orvane
