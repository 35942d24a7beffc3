#pragma once

// A parsed JSON value that keeps every object member in document order,
// duplicates included, so that a reader can let the later one win.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::engine {

struct JsonMember;

struct JsonNode {
  enum class Type { Null, Boolean, Integer, Unsigned, Float, String, Array, Object };

  Type type = Type::Null;
  bool boolean = false;
  std::int64_t integer = 0;
  std::uint64_t unsignedInteger = 0;
  std::string text;  // a string's value, or a fraction's digits as written
  std::vector<JsonNode> items;
  std::vector<JsonMember> members;

  // Defined where JsonMember is complete: the containers need their element
  // type whole before any of their members is used.
  JsonNode();
  JsonNode(const JsonNode&);
  JsonNode(JsonNode&&) noexcept;
  JsonNode& operator=(const JsonNode&);
  JsonNode& operator=(JsonNode&&) noexcept;
  ~JsonNode();
};

struct JsonMember {
  std::string key;
  JsonNode value;
};

struct JsonParse {
  JsonNode value;          // the first value of the input, when complete
  bool complete = false;   // the first value ended before any failure
  std::string error;       // the parser's message; empty when the whole input was one value
};

/// Parses `input`, which must hold one JSON value and white space only.
/// A failure after the first value still hands that value back.
JsonParse parseJson(std::string_view input);

}  // namespace orvane::engine
