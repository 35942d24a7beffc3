/*
 * Checks the JSON records exchanged during onboarding, in both directions where both exist. Search
 * output is read one line at a time into a record of optional parts, while the worktree preview is
 * written, parsed again and compared with the value it came from. The failure tests take a
 * document that is valid but for one defect and expect a message giving the path of the offending
 * member. One sample preview supplies the data for the preview tests, which change copies of it.
 */
#include "app/core/setup/onboarding_wire_records.h"

#include <gtest/gtest.h>

#include "app/core/foundation/json_reader.h"
#include "tests/app/core/decode_failure.h"
#include "tests/app/core/qt_printers.h"

namespace orvane {
namespace {

using Record = OnboardingWorktreeProblemsWire::Record;

TEST(OnboardingWireRecordsTest, ReadsEachKindOfSearchLine) {
  const auto repository = OnboardingDiscoveryWire::fromLine(
      R"({"repository": {"path": "/w/a-wt", "repo_path": "/w/a", "name": "a", "extra": 1}})");
  ASSERT_TRUE(repository.repository);
  EXPECT_EQ(*repository.repository, (DiscoveredRepository{"/w/a-wt", "/w/a", "a"}));
  // Each part is an optional, so these tests ask about presence: a line fills in the part it names
  // and leaves the others unset.
  EXPECT_FALSE(repository.issue || repository.progress || repository.done);

  const auto issue =
      OnboardingDiscoveryWire::fromLine(R"({"issue": {"path": "/w/x", "error": "denied"}})");
  EXPECT_EQ(issue.issue, (OnboardingIssue{"/w/x", "denied"}));
  EXPECT_FALSE(issue.repository || issue.progress || issue.done);

  const auto progress = OnboardingDiscoveryWire::fromLine(R"({"progress": {"path": "/w/b"}})");
  ASSERT_TRUE(progress.progress);
  EXPECT_EQ(progress.progress->path, "/w/b");

  const auto empty = OnboardingDiscoveryWire::fromLine("{}");
  EXPECT_FALSE(empty.repository || empty.issue || empty.progress || empty.done);
  EXPECT_EQ(OnboardingDiscoveryWire::fromLine(R"({"done": true})").done, true);
  // False is kept apart from absent: `done` holds a value here, while the null on the next line
  // reads as if the member were not there.
  EXPECT_EQ(OnboardingDiscoveryWire::fromLine(R"({"done": false})").done, false);
  EXPECT_EQ(OnboardingDiscoveryWire::fromLine(R"({"done": null, "repository": null})").done,
            std::nullopt);
}

TEST(OnboardingWireRecordsTest, ABadSearchLineFailsAsAWhole) {
  // The decoded value is dropped because only the failure matters to decodeFailure.
  const auto read = [](const nlohmann::json& document) {
    OnboardingDiscoveryWire::fromJson(JsonReader(document));
  };
  struct Case {
    const char* line;
    const char* message;
  };
  // Messages name the member by its path from the top of the line, so a repository without
  // repo_path gives "repository.repo_path is missing". A defect in one part fails the whole line;
  // no half-filled record comes back.
  const Case cases[] = {
      {R"([1])", "the document must be an object"},
      {R"({"repository": {"path": "/a", "name": "a"}})", "repository.repo_path is missing"},
      {R"({"repository": "/a"})", "repository must be an object"},
      {R"({"issue": {"path": "/a"}})", "issue.error is missing"},
      {R"({"progress": {}})", "progress.path is missing"},
      {R"({"done": "yes"})", "done must be true or false"},
  };
  for (const Case& c : cases) EXPECT_EQ(decodeFailure(c.line, read), c.message) << c.line;
  // Text cut off in mid-value must surface as a DecodingError too, not as the JSON library's own
  // parse exception.
  EXPECT_THROW(OnboardingDiscoveryWire::fromLine("{\"done\": tru"), DecodingError);
}

// The two records differ in their flags and in having a branch, so the tests cover both a present
// and an absent optional member.
OnboardingWorktreeProblemsWire preview() {
  return OnboardingWorktreeProblemsWire{
      .repoPath = "/w/a",
      .previewToken = "0f3a",
      .expirationCutoff = "2026-12-01T00:00:00Z",
      .records = {Record{"/w/a-old", "abc123", "feature", true, true, false, false, true},
                  Record{"/w/a-detached", "def456", std::nullopt, false, false, true, true, false}},
  };
}

OnboardingWorktreeProblemsWire readPreview(const std::string& json) {
  const nlohmann::json document = nlohmann::json::parse(json);
  return OnboardingWorktreeProblemsWire::fromJson(JsonReader(document));
}

TEST(OnboardingWireRecordsTest, WorktreePreviewWritesInOrderAndReadsBack) {
  // The text is compared exactly, so member order counts: records come first and expiration_cutoff
  // last, not sorted by name. The second record has no branch and leaves the member out instead of
  // writing null.
  EXPECT_EQ(preview().toJson().dump(),
            R"({"records":[)"
            R"({"path":"/w/a-old","head":"abc123","branch":"feature","missing":true,)"
            R"("prunable":true,"locked":false,"protected":false,"has_surviving_reference":true},)"
            R"({"path":"/w/a-detached","head":"def456","missing":false,"prunable":false,)"
            R"("locked":true,"protected":true,"has_surviving_reference":false}],)"
            R"("repo_path":"/w/a","preview_token":"0f3a",)"
            R"("expiration_cutoff":"2026-12-01T00:00:00Z"})");
  // readPreview parses into nlohmann::json, which sorts object members by name, so this also shows
  // that reading does not rely on the written order.
  EXPECT_EQ(readPreview(preview().toJson().dump()), preview());

  OnboardingWorktreeProblemsWire empty = preview();
  empty.records.clear();
  // A preview with no records still writes the member, as an empty array; reading requires it to
  // be present.
  EXPECT_EQ(empty.toJson()["records"].dump(), "[]");
  EXPECT_EQ(readPreview(empty.toJson().dump()), empty);

  // Equality covers the order of the records, not just which ones there are.
  OnboardingWorktreeProblemsWire reordered = preview();
  std::swap(reordered.records[0], reordered.records[1]);
  EXPECT_NE(reordered, preview());

  const nlohmann::json nullBranch = nlohmann::json::parse(
      R"({"path": "/p", "head": "h", "branch": null, "missing": false, "prunable": false,
          "locked": false, "protected": false, "has_surviving_reference": false})");
  // A null branch is accepted on reading but not reproduced: writing the record again omits the
  // member.
  const Record record = Record::fromJson(JsonReader(nullBranch));
  EXPECT_EQ(record.branch, std::nullopt);
  EXPECT_FALSE(record.toJson().contains("branch"));
}

TEST(OnboardingWireRecordsTest, APreviewMissingAnyRequiredMemberFails) {
  const auto read = [](const nlohmann::json& document) {
    OnboardingWorktreeProblemsWire::fromJson(JsonReader(document));
  };
  const std::string whole = preview().toJson().dump();
  nlohmann::json document = nlohmann::json::parse(whole);
  for (const char* key : {"records", "repo_path", "preview_token", "expiration_cutoff"}) {
    nlohmann::json without = document;
    without.erase(key);
    EXPECT_EQ(decodeFailure(QByteArray::fromStdString(without.dump()), read),
              QString(key) + " is missing");
  }
  // `branch` is not in this list because a record may lack it. The member is erased from the
  // second record, so the message must carry index 1, as in "records[1].head is missing".
  for (const char* key :
       {"path", "head", "missing", "prunable", "locked", "protected", "has_surviving_reference"}) {
    nlohmann::json without = document;
    without["records"][1].erase(key);
    EXPECT_EQ(decodeFailure(QByteArray::fromStdString(without.dump()), read),
              QString("records[1].") + key + " is missing");
  }
  nlohmann::json wrong = document;
  // A string is not converted to a boolean, even for a member that is otherwise in place.
  wrong["records"][0]["locked"] = "no";
  EXPECT_EQ(decodeFailure(QByteArray::fromStdString(wrong.dump()), read),
            "records[0].locked must be true or false");
}

}  // namespace
}  // namespace orvane
