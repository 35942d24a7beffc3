/*
 * Pins the exact text of the two quoting functions and of the JSON writer, byte for byte.
 */
#include "engine/json_writer.h"

#include <gtest/gtest.h>

namespace orvane::engine {
namespace {

TEST(JsonQuote, EscapesForReplies) {
  const struct {
    std::string text;
    std::string json;
  } cases[] = {
      {"plain", R"("plain")"},
      {"say \"hi\" \\ done", R"("say \"hi\" \\ done")"},
      {"<a> & b", R"("\u003ca\u003e \u0026 b")"},
      {"line\u2028para\u2029", R"("line\u2028para\u2029")"},
      {"tab\tnl\ncr\r\x01\x1f", R"("tab\tnl\ncr\r\u0001\u001f")"},
      {"caf\u00e9 \U0001F600 \x7f", "\"caf\u00e9 \U0001F600 \x7f\""},
      {"bad\xff\xfe", R"("bad\ufffd\ufffd")"},
      {"overlong\xc0\xaf surrogate\xed\xa0\x80", R"("overlong\ufffd\ufffd surrogate\ufffd\ufffd\ufffd")"},
      {"cut\xe2\x82", R"("cut\ufffd\ufffd")"},
      {std::string("nul\0end", 7), R"("nul\u0000end")"},
  };
  for (const auto& c : cases) EXPECT_EQ(jsonQuote(c.text), c.json) << c.json;
}

// Unlike jsonQuote, this keeps an invalid byte visible as \xff, leaves < alone, and escapes
// characters that do not show, such as U+202E; above U+FFFF it writes eight digits.
TEST(Quoted, QuotesMessages) {
  const struct {
    std::string text;
    std::string quoted;
  } cases[] = {
      {"Scan", R"("Scan")"},
      {"a \"b\" \\c", R"("a \"b\" \\c")"},
      {"\n\t\a\x01\x7f", R"("\n\t\a\x01\x7f")"},
      {"\xff", R"("\xff")"},
      {"caf\u00e9 \U0001F600", "\"caf\u00e9 \U0001F600\""},
      {"rtl\u202eoverride\u00a0", R"("rtl\u202eoverride\u00a0")"},
      {"\U000F0000", R"("\U000f0000")"},
  };
  for (const auto& c : cases) EXPECT_EQ(quoted(c.text), c.quoted) << c.quoted;
}

// The caller never writes a comma or colon: the writer places them, also after an empty array and
// after a nested object closes.
TEST(JsonWriter, WritesCompactNestedValues) {
  JsonWriter json;
  json.beginObject();
  json.key("name");
  json.string("<x>");
  json.key("list");
  json.stringArray({"a", "b"});
  json.key("empty");
  json.stringArray({});
  json.key("items");
  json.beginArray();
  json.beginObject();
  json.key("n");
  json.integer(-3);
  json.endObject();
  json.boolean(false);
  json.null();
  json.endArray();
  json.key("on");
  json.boolean(true);
  json.endObject();
  EXPECT_EQ(json.text(),
            R"({"name":"\u003cx\u003e","list":["a","b"],"empty":[],"items":[{"n":-3},false,null],"on":true})");
}

}  // namespace
}  // namespace orvane::engine
