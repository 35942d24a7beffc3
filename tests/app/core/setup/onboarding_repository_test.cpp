/*
 * Checks the JSON form of a repository and of an issue: the exact text written, the reading back,
 * and the message for a member that is absent or of the wrong type.
 */
#include "app/core/setup/onboarding_repository.h"

#include <gtest/gtest.h>

#include "tests/app/core/decode_failure.h"
#include "tests/app/core/qt_printers.h"

namespace orvane {
namespace {

TEST(OnboardingRepositoryTest, JsonKeepsItsMemberOrderAndReadsBack) {
  const OnboardingRepository repository{"/w/app", "/w/app-wt", "app"};
  // The dump is compared as text, so the order id, path, name is checked too, which a comparison
  // of parsed objects would not show.
  EXPECT_EQ(repository.toJson().dump(), R"({"id":"/w/app","path":"/w/app-wt","name":"app"})");
  const nlohmann::json document = nlohmann::json::parse(repository.toJson().dump());
  EXPECT_EQ(OnboardingRepository::fromJson(JsonReader(document)), repository);
  EXPECT_EQ(issueToJson(OnboardingIssue{"/w/x", "permission denied"}).dump(),
            R"({"path":"/w/x","error":"permission denied"})");
}

TEST(OnboardingRepositoryTest, EveryMemberIsARequiredText) {
  const auto read = [](const nlohmann::json& document) {
    OnboardingRepository::fromJson(JsonReader(document));
  };
  EXPECT_EQ(decodeFailure(R"({"path": "/p", "name": "n"})", read), "id is missing");
  // Null is reported like an absent member, not as a wrong type.
  EXPECT_EQ(decodeFailure(R"({"id": "/i", "path": null, "name": "n"})", read), "path is missing");
  EXPECT_EQ(decodeFailure(R"({"id": "/i", "path": "/p", "name": 1})", read),
            "name must be a string");
  // An unknown member does not make the reading fail.
  EXPECT_EQ(decodeFailure(R"({"id": "/i", "path": "/p", "name": "n", "extra": 1})", read),
            "no failure");
}

}  // namespace
}  // namespace orvane
