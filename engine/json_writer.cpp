/*
 * Writes JSON by appending to one string, with a stack that remembers for each open container
 * whether its next entry needs a comma. Callers must pair each begin with its end, and inside an
 * object follow each key with one value.
 */
#include "engine/json_writer.h"

#include "engine/utf8.h"

namespace orvane::engine {

std::string jsonQuote(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Char c = decodeUtf8(text, at);
    if (c.size == 0) {
      out += "\\ufffd";
      // Moves on by a single byte, so each undecodable byte gives its own replacement and a valid
      // character after it is kept.
      ++at;
      continue;
    }
    switch (c.code) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      // Safe to embed in HTML, and in JavaScript for the two line separators.
      case '<':
      case '>':
      case '&':
      case 0x2028:
      case 0x2029:
        appendHexEscape(out, "\\u", c.code, 4);
        break;
      default:
        // JSON allows no raw control characters in strings; other characters are copied with their
        // original bytes.
        if (c.code < 0x20) {
          appendHexEscape(out, "\\u", c.code, 4);
        } else {
          out.append(text.substr(at, c.size));
        }
    }
    at += c.size;
  }
  out += '"';
  return out;
}

void JsonWriter::beforeValue() {
  // In {"a":1,"b":2}, key "a" finds the flag false and sets it, 1 follows its key and adds no
  // comma, and key "b" finds the flag true and adds one.
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (!needsComma_.empty()) {
    if (needsComma_.back()) text_ += ',';
    needsComma_.back() = true;
  }
}

void JsonWriter::beginObject() {
  // Must come before the push, so that the comma is decided by the parent's flag and not by the
  // new container's.
  beforeValue();
  text_ += '{';
  needsComma_.push_back(false);
}

void JsonWriter::endObject() {
  needsComma_.pop_back();
  text_ += '}';
}

void JsonWriter::beginArray() {
  beforeValue();
  text_ += '[';
  needsComma_.push_back(false);
}

void JsonWriter::endArray() {
  needsComma_.pop_back();
  text_ += ']';
}

void JsonWriter::key(std::string_view name) {
  beforeValue();
  text_ += jsonQuote(name);
  text_ += ':';
  afterKey_ = true;
}

void JsonWriter::string(std::string_view text) {
  beforeValue();
  text_ += jsonQuote(text);
}

void JsonWriter::boolean(bool value) {
  beforeValue();
  text_ += value ? "true" : "false";
}

void JsonWriter::integer(std::int64_t value) {
  beforeValue();
  text_ += std::to_string(value);
}

void JsonWriter::null() {
  beforeValue();
  text_ += "null";
}

void JsonWriter::stringArray(const std::vector<std::string>& items) {
  beginArray();
  for (const std::string& item : items) string(item);
  endArray();
}

}  // namespace orvane::engine
