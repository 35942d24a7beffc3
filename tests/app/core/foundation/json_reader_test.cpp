/*
 * Checks how JSON text is parsed and read member by member, above all that a failure names the
 * exact place and reason. Failures arrive as a DecodingError with a key, which is the path to the
 * member, and a message for the reader. Tables of small documents cover the failures; one document
 * covers the values that must be accepted.
 */
#include "app/core/foundation/json_reader.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// Joins key and message into one string, so that a single comparison checks both. Parsing happens
// inside the try as well, and a read that wrongly succeeds gives a text no case expects.
QString failureOf(const char* json, void (*read)(const JsonReader&)) {
  try {
    const nlohmann::json document = parseJson(QByteArray(json));
    read(JsonReader(document));
  } catch (const DecodingError& error) {
    return error.key() + QStringLiteral(" | ") + error.message();
  }
  return QStringLiteral("no failure");
}

TEST(JsonReaderTest, FailuresNameTheMember) {
  struct Case {
    const char* json;
    void (*read)(const JsonReader&);
    const char* expected;
  };
  // Null counts as missing for a required member. 60.0 is refused although its value is whole, and
  // 9223372036854775808 is one more than a qint64 can hold. List positions count from 0, so the 2
  // in ["a", 2] is l[1].
  const Case cases[] = {
      {R"({})", [](const JsonReader& o) { o.requiredString("sha"); }, "sha | sha is missing"},
      {R"({"sha": null})", [](const JsonReader& o) { o.requiredString("sha"); },
       "sha | sha is missing"},
      {R"({"sha": 7})", [](const JsonReader& o) { o.optionalString("sha"); },
       "sha | sha must be a string"},
      {R"({"n": 60.0})", [](const JsonReader& o) { o.requiredInt64("n"); },
       "n | n must be a whole number"},
      {R"({"n": "60"})", [](const JsonReader& o) { o.requiredInt64("n"); },
       "n | n must be a whole number"},
      {R"({"n": 9223372036854775808})", [](const JsonReader& o) { o.requiredInt64("n"); },
       "n | n is out of range"},
      {R"({"b": 1})", [](const JsonReader& o) { o.requiredBool("b"); },
       "b | b must be true or false"},
      {R"({"l": "a"})", [](const JsonReader& o) { o.requiredStringList("l"); },
       "l | l must be a list"},
      {R"({"l": ["a", 2]})", [](const JsonReader& o) { o.optionalStringList("l"); },
       "l[1] | l[1] must be a string"},
      {R"({"o": []})", [](const JsonReader& o) { o.optionalObject("o"); },
       "o | o must be an object"},
      {R"({"o": [{"p": {}}, {"p": {"q": true}}]})",
       [](const JsonReader& o) {
         // Each nested reader extends the path of the one before: o, o[0], o[0].p, and then the
         // missing q. The second element is valid, so the index shows which one failed.
         o.requiredList("o", [](const JsonReader& e) { return e.requiredObject("p").requiredBool("q"); });
       },
       "o[0].p.q | o[0].p.q is missing"},
      {R"({"m": {"/a b": 3}})",
       [](const JsonReader& o) {
         // The callback reads no member, so the failure has to come from members() itself, which
         // meets 3 where an object is needed.
         o.requiredObject("m").members([](const JsonReader& e) { return e.path(); });
       },
       "m[\"/a b\"] | m[\"/a b\"] must be an object"},
      {R"([])", [](const JsonReader&) {}, " | the document must be an object"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(failureOf(c.json, c.read), QString::fromUtf8(c.expected)) << c.json;
  }
}

TEST(JsonReaderTest, ReadsValuesAndTreatsNullAsAbsent) {
  const nlohmann::json document = parseJson(
      R"({"s": "caf\u00e9", "n": -9223372036854775808, "u": 9223372036854775807,
          "b": false, "l": [], "gone": null, "extra": {"ignored": 1}})");
  const JsonReader object(document);
  EXPECT_EQ(object.requiredString("s"), QStringLiteral("café"));
  EXPECT_EQ(object.requiredInt64("n"), std::numeric_limits<qint64>::min());
  EXPECT_EQ(object.requiredInt64("u"), std::numeric_limits<qint64>::max());
  // A stored false and an empty list are values and must not be taken for absent members, unlike
  // the null below.
  EXPECT_EQ(object.optionalBool("b"), false);
  EXPECT_EQ(object.optionalStringList("l"), QStringList());
  EXPECT_EQ(object.optionalString("gone"), std::nullopt);
  EXPECT_EQ(object.optionalList("gone", [](const JsonReader&) { return 0; }), std::nullopt);
}

TEST(JsonReaderTest, MalformedTextFailsWithTheParserMessage) {
  // The text is a QByteArray so that a case can hold a NUL: the last one is given its length of 4,
  // with the NUL at offset 2.
  const struct {
    QByteArray text;
    QString message;
  } cases[] = {
      {"{\"a\": ", "not valid JSON: parse error at line 1"},
      // The library throws other exceptions than its parse error for these.
      {"{\"a\": 1e400}", "not valid JSON: number overflow parsing '1e400'"},
      {"[-1e400]", "not valid JSON: number overflow parsing '-1e400'"},
      // The library would stop at the NUL and take what is before it.
      {QByteArray("{}\0{", 4), "not valid JSON: NUL byte at offset 2"},
  };
  for (const auto& c : cases) {
    try {
      parseJson(c.text);
      ADD_FAILURE() << "accepted " << c.text.toStdString();
    } catch (const DecodingError& error) {
      EXPECT_TRUE(error.key().isEmpty());
      // Only the start is compared, because the parser's own text goes on after the line number.
      EXPECT_TRUE(error.message().startsWith(c.message)) << error.message().toStdString();
    }
  }
}

TEST(JsonReaderTest, RefusesNamesThatDifferFromAKnownKeyOnlyInCase) {
  const nlohmann::json document = parseJson(R"({"Push_Existing": true, "other": 1})");
  const JsonReader object(document, "safety_defaults");
  // "other" is spelled exactly like the member and "pull_ff" resembles none, so neither is a case
  // variant.
  EXPECT_NO_THROW(object.refuseCaseVariants({"other", "pull_ff"}));
  try {
    object.refuseCaseVariants({"push_existing"});
    FAIL() << "accepted a case variant";
  } catch (const DecodingError& error) {
    // The key keeps the spelling found in the document, prefixed with the path given to the
    // reader; the message adds the expected spelling.
    EXPECT_EQ(error.key(), "safety_defaults.Push_Existing");
    EXPECT_EQ(error.message(), "safety_defaults.Push_Existing must be written push_existing");
  }
}

}  // namespace
}  // namespace orvane
