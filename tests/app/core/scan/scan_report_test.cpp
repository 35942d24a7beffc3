/*
 * Checks the decoding of a whole scan report, from recorded files and from short inline JSON.
 * dataFile() and decodeReport() serve the cases that must succeed, while readReport hands the same
 * decoding to decodeFailure() for those that must fail. The recorded rows are also asked for their
 * state and settings, which ties the data to the rules of Repository.
 */
#include "app/core/scan/scan_report.h"

#include <gtest/gtest.h>

#include <QFile>

#include "app/core/configuration/configuration.h"
#include "app/core/foundation/json_reader.h"
#include "tests/app/core/decode_failure.h"

namespace orvane {
namespace {

QByteArray dataFile(const char* name) {
  QFile file(QStringLiteral(ORVANE_TEST_DATA_DIR "/") + QLatin1String(name));
  // A failed open is recorded but doesn't stop the test: readAll() then returns empty bytes, and
  // the parse that follows has nothing to read.
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return file.readAll();
}

ScanReport decodeReport(const QByteArray& json) {
  return ScanReport::fromJson(JsonReader(parseJson(json)));
}

const auto readReport = [](const nlohmann::json& d) { ScanReport::fromJson(JsonReader(d)); };

TEST(ScanReportTest, DecodesAScanOfAWorkspace) {
  const ScanReport report = decodeReport(dataFile("scan_report_workspace.json"));
  // An assertion that stops the test, because rows up to index 4 are read below.
  ASSERT_EQ(report.repositories.size(), 5);
  ASSERT_EQ(report.errors.size(), 1);
  EXPECT_EQ(report.errors.front().path, "/Users/dev/src/broken");
  EXPECT_TRUE(report.errors.front().error.startsWith("fatal: not a git repository"));
  EXPECT_EQ(report.warnings, std::nullopt);

  QStringList states;
  for (const Repository& repository : report.repositories) states << repository.state();
  // One label per row in report order, so a reordered list fails as well as a changed label.
  EXPECT_EQ(states, QStringList({"Diverged \u00b7 resolve in git", "Pull: check out in git first",
                                 "Detached HEAD", "Publish", "All pushed"}));

  const Repository& main = report.repositories[0];
  EXPECT_EQ(main.commits.size(), 2);
  EXPECT_EQ(main.commits[0].subject, "Add <b> tags & more");
  EXPECT_EQ(main.commits[1].files, QStringList({"docs/notes.txt", "notes.txt"}));
  EXPECT_EQ(main.commits[0].sha.size(), 7);
  EXPECT_TRUE(main.production);
  EXPECT_EQ(main.missingWorktrees, QStringList({"/Users/dev/src/app-gone"}));
  ASSERT_TRUE(main.pruneToken.has_value());
  EXPECT_EQ(main.pruneToken->size(), 64);
  EXPECT_EQ(main.settings(Configuration()).publish, PublishPolicy::Always);

  const Repository& fresh = report.repositories[4];
  EXPECT_TRUE(fresh.head.isEmpty());
  // This row reads "All pushed" in the list above although it has an error and no head. The label
  // doesn't give the error away, so it has to be read from its own field.
  EXPECT_TRUE(fresh.error.has_value());
  EXPECT_EQ(fresh.missingWorktrees, std::nullopt);
  EXPECT_EQ(fresh.pruneToken, std::nullopt);
  EXPECT_EQ(fresh.primaryAction(fresh.settings(Configuration())), std::nullopt);
}

TEST(ScanReportTest, WarningsAreOptionalErrorsAreNot) {
  const ScanReport empty = decodeReport(dataFile("scan_report_empty.json"));
  // Warnings that are absent decode to nullopt, which stays distinct from a list that is present
  // but empty.
  EXPECT_EQ(empty, (ScanReport{{}, {}, std::nullopt}));
  EXPECT_EQ(decodeFailure(R"({"repositories": []})", readReport), "errors is missing");
  EXPECT_EQ(decodeFailure(R"({"errors": []})", readReport), "repositories is missing");
  EXPECT_EQ(decodeFailure(R"({"repositories": [], "errors": [{"path": "/x"}]})", readReport),
            "errors[0].error is missing");
  EXPECT_EQ(decodeFailure(R"({"repositories": [], "errors": [], "warnings": [{"error": "e"}]})",
                          readReport),
            "warnings[0].path is missing");
  const ScanReport warned = decodeReport(
      R"({"repositories": [], "errors": [], "warnings": [{"path": "/p", "error": "denied"}]})");
  EXPECT_EQ(warned.warnings, QList<ScanIssue>({ScanIssue{"/p", "denied"}}));
}

TEST(ScanReportTest, OneBadCommitFailsTheWholeReport) {
  // The recorded file is parsed, damaged in memory and written out again, so the rest of the
  // report stays valid and the missing member is the one possible cause.
  nlohmann::json report = parseJson(dataFile("scan_report_workspace.json"));
  report["repositories"][0]["commits"][1].erase("files");  // recorded with two commits
  EXPECT_EQ(decodeFailure(QByteArray::fromStdString(report.dump()), readReport),
            "repositories[0].commits[1].files is missing");
}

}  // namespace
}  // namespace orvane
