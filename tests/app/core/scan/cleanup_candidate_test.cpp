/*
 * Checks how the engine's cleanup list is decoded from JSON into candidates, and what is reported
 * when it does not fit. Text is parsed, then read as a list of objects through
 * CleanupCandidate::fromJson; the failure tests compare the exact message, which names the element
 * and the key.
 */
#include "app/core/scan/cleanup_candidate.h"

#include <gtest/gtest.h>

#include "app/core/foundation/json_reader.h"
#include "tests/app/core/decode_failure.h"

namespace orvane {
namespace {

QList<CleanupCandidate> decodeList(const nlohmann::json& document) {
  return JsonReader::readObjectList(document, QString(), &CleanupCandidate::fromJson);
}

TEST(CleanupCandidateTest, DecodesTheCleanupListReply) {
  // The first element carries an unknown key, "later", which must be ignored so that a reply with
  // additional fields still decodes.
  const QList<CleanupCandidate> candidates = decodeList(parseJson(
      R"([{"path":"/src/app-done","branch":"feature/a b","name":"app","files":["build/out.o"],
           "token":"ab12","dirty":true,"later":0},
          {"path":"/src/app","branch":"old","name":"app","files":[],"token":"","dirty":false}])"));
  // Stops the test here on a wrong count, because the checks below index both elements.
  ASSERT_EQ(candidates.size(), 2);
  EXPECT_EQ(candidates[0], (CleanupCandidate{"/src/app-done", "feature/a b", "app",
                                             {"build/out.o"}, "ab12", true}));
  EXPECT_EQ(candidates[0].id(), QStringLiteral("/src/app-done") + QChar(u'\0') + "feature/a b");
  EXPECT_EQ(candidates[1], (CleanupCandidate{"/src/app", "old", "app", {}, "", false}));
  EXPECT_NE(candidates[0].id(), candidates[1].id());
  EXPECT_TRUE(decodeList(parseJson("[]")).isEmpty());
}

// A valid first element does not save the reply: the missing key in the second is reported with
// its zero-based index, as "[1].token". Types are strict too, so the text "no" is not taken as
// false.
TEST(CleanupCandidateTest, OneBadElementFailsTheWholeReply) {
  EXPECT_EQ(decodeFailure(R"([{"path":"/a","branch":"b","name":"n","files":[],"token":"",
                               "dirty":false},
                              {"path":"/a","branch":"c","name":"n","files":[],"dirty":false}])",
                          decodeList),
            "[1].token is missing");
  EXPECT_EQ(decodeFailure(R"([{"path":"/a","branch":"b","name":"n","files":[],"token":"",
                               "dirty":"no"}])",
                          decodeList),
            "[0].dirty must be true or false");
  EXPECT_EQ(decodeFailure("{}", decodeList), "the document must be a list");
}

}  // namespace
}  // namespace orvane
