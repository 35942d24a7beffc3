/*
 * Checks a record of nine safety switches, each of which may also be unset, which is a different
 * state from false or off. The tests cover the policy texts, the safe preset, laying one record
 * over another, merging an edit into a record that has changed meanwhile, and the JSON form. They
 * share no state and work in memory only. JSON is read through one small helper when it should
 * succeed, and through decodeFailure when the error message is what counts.
 */
#include "app/core/configuration/safety_settings.h"

#include <gtest/gtest.h>

#include "app/core/foundation/json_reader.h"
#include "tests/app/core/decode_failure.h"

namespace orvane {
namespace {

SafetySettings decodeSafety(const char* json) {
  // The parsed document is kept in a local variable so that it lives until fromJson has finished
  // reading from it.
  const nlohmann::json document = parseJson(QByteArray(json));
  return SafetySettings::fromJson(JsonReader(document));
}

TEST(SafetySettingsTest, PolicyTextsAreExactAndOrdered) {
  QStringList publish, cleanup;
  for (PublishPolicy policy : allPublishPolicies) publish << rawValue(policy);
  for (CleanupPolicy policy : allCleanupPolicies) cleanup << rawValue(policy);
  EXPECT_EQ(publish, QStringList({"off", "ask", "always"}));
  EXPECT_EQ(cleanup, QStringList({"off", "suggest", "auto"}));
  EXPECT_EQ(publishPolicyFromRawValue("always"), PublishPolicy::Always);
  EXPECT_EQ(cleanupPolicyFromRawValue("auto"), CleanupPolicy::Auto);
  // Policy texts are matched with their case, so "Ask" is no policy, and neither is an empty text.
  EXPECT_EQ(publishPolicyFromRawValue("Ask"), std::nullopt);
  EXPECT_EQ(cleanupPolicyFromRawValue(""), std::nullopt);
}

TEST(SafetySettingsTest, SafeSetsEverySwitch) {
  const SafetySettings safe = SafetySettings::safe();
  EXPECT_EQ(safe.pushExisting, true);
  EXPECT_EQ(safe.pullFF, true);
  EXPECT_EQ(safe.publish, PublishPolicy::Ask);
  EXPECT_EQ(safe.pushTags, false);
  EXPECT_EQ(safe.pullRebase, false);
  EXPECT_EQ(safe.rewriteHistory, false);
  EXPECT_EQ(safe.cleanup, CleanupPolicy::Suggest);
  EXPECT_EQ(safe.discardWorktree, false);
  EXPECT_EQ(safe.deleteRemote, false);
  EXPECT_NE(safe, SafetySettings());
}

TEST(SafetySettingsTest, OverlayTakesEachSetSwitchOfTheUpperRecord) {
  // Each row sets one switch in the upper record; only that switch may change.
  using Setter = void (*)(SafetySettings&);
  // Lambdas without captures convert to plain function pointers, which lets them sit in one array.
  // Each value differs from the one safe() holds for that switch, so an overlay that ignored the
  // switch would fail.
  const Setter setters[] = {
      [](SafetySettings& s) { s.pushExisting = false; },
      [](SafetySettings& s) { s.pullFF = false; },
      [](SafetySettings& s) { s.publish = PublishPolicy::Always; },
      [](SafetySettings& s) { s.pushTags = true; },
      [](SafetySettings& s) { s.pullRebase = true; },
      [](SafetySettings& s) { s.rewriteHistory = true; },
      [](SafetySettings& s) { s.cleanup = CleanupPolicy::Off; },
      [](SafetySettings& s) { s.discardWorktree = true; },
      [](SafetySettings& s) { s.deleteRemote = true; },
  };
  for (std::size_t i = 0; i < std::size(setters); ++i) {
    SafetySettings upper;
    setters[i](upper);
    // The same setter builds the expected record. For switch 0 that is the safe preset with
    // pushExisting turned to false and the other eight switches untouched.
    SafetySettings expected = SafetySettings::safe();
    setters[i](expected);
    EXPECT_EQ(SafetySettings::safe().overlay(upper), expected) << "switch " << i;
    // Unset differs from false or off: the record is no longer the empty one.
    EXPECT_NE(upper, SafetySettings()) << "switch " << i;
  }
  // An empty upper record changes nothing, and an empty lower record takes over everything from
  // the upper one.
  EXPECT_EQ(SafetySettings::safe().overlay(SafetySettings()), SafetySettings::safe());
  EXPECT_EQ(SafetySettings().overlay(SafetySettings::safe()), SafetySettings::safe());
}

TEST(SafetySettingsTest, AChangeTakesOnlyTheSwitchesThatDifferBetweenBeforeAndAfter) {
  // pullFF is set here but is the same, unset, in `before` and `after`, so it must survive the
  // merge. deleteRemote goes from true to unset between the two, so the merge must unset it here
  // as well.
  SafetySettings held;  // what the file holds now
  held.pullFF = false;
  held.publish = PublishPolicy::Off;
  held.deleteRemote = true;
  SafetySettings before;  // what the user saw
  before.publish = PublishPolicy::Off;
  before.deleteRemote = true;
  SafetySettings after = before;  // set one, change one, unset one
  after.pushTags = true;
  after.publish = PublishPolicy::Always;
  after.deleteRemote.reset();

  SafetySettings expected;
  expected.pullFF = false;
  expected.pushTags = true;
  expected.publish = PublishPolicy::Always;
  EXPECT_EQ(held.changed(before, after), expected);
  // With no difference between the two records there is nothing to apply, and the held record
  // comes back unchanged.
  EXPECT_EQ(held.changed(before, before), held);
}

TEST(SafetySettingsTest, JsonHoldsOnlyTheSetSwitches) {
  EXPECT_EQ(SafetySettings().toJson().dump(), "{}");
  EXPECT_EQ(decodeSafety("{}"), SafetySettings());
  EXPECT_EQ(SafetySettings::safe().toJson(),
            nlohmann::json::parse(R"({"push_existing": true, "pull_ff": true, "publish": "ask",
              "push_tags": false, "pull_rebase": false, "rewrite_history": false,
              "cleanup": "suggest", "discard_worktree": false, "delete_remote": false})"));
  EXPECT_EQ(decodeSafety(SafetySettings::safe().toJson().dump().c_str()), SafetySettings::safe());

  SafetySettings partial;
  partial.pullFF = false;
  partial.cleanup = CleanupPolicy::Auto;
  // nlohmann::json keeps object keys sorted, so "cleanup" is written first although pullFF was set
  // first.
  EXPECT_EQ(partial.toJson().dump(), R"({"cleanup":"auto","pull_ff":false})");
  // A null value reads as an unset switch and an unknown key is ignored, so neither makes the
  // record differ from `partial`.
  EXPECT_EQ(decodeSafety(R"({"cleanup": "auto", "pull_ff": false, "publish": null, "future": 1})"),
            partial);
}

TEST(SafetySettingsTest, BadSwitchValuesFail) {
  // The decoded record is dropped because only the exception matters. If nothing is thrown,
  // decodeFailure returns "no failure", which matches none of the messages below.
  const auto read = [](const nlohmann::json& document) {
    SafetySettings::fromJson(JsonReader(document));
  };
  EXPECT_EQ(decodeFailure(R"({"publish": "sometimes"})", read),
            "publish must be off, ask or always");
  EXPECT_EQ(decodeFailure(R"({"cleanup": "Auto"})", read), "cleanup must be off, suggest or auto");
  // A value of the wrong type gets its own message, not the one that lists the allowed texts.
  EXPECT_EQ(decodeFailure(R"({"publish": true})", read), "publish must be a string");
  EXPECT_EQ(decodeFailure(R"({"pull_ff": "yes"})", read), "pull_ff must be true or false");
}

}  // namespace
}  // namespace orvane
