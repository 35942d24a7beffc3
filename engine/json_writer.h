#pragma once

// Compact JSON as every reply of the engine is written: no white space between
// tokens; "<", ">", "&", U+2028 and U+2029 escaped; invalid UTF-8 bytes written
// as \ufffd. Commas are placed by the writer.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::engine {

class JsonWriter {
 public:
  void beginObject();
  void endObject();
  void beginArray();
  void endArray();
  /// The next member's key; the value call that follows writes its value.
  void key(std::string_view name);

  void string(std::string_view text);
  void boolean(bool value);
  void integer(std::int64_t value);
  void null();
  void stringArray(const std::vector<std::string>& items);

  const std::string& text() const { return text_; }

 private:
  void beforeValue();

  std::string text_;
  std::vector<bool> needsComma_;  // one entry per open object or array
  bool afterKey_ = false;
};

/// The text as a JSON string literal, quotes included, with the reply escapes.
std::string jsonQuote(std::string_view text);

/// The text in double quotes with backslash escapes for quotes, backslashes and
/// unprintable characters: the "%q" of the engine's messages.
std::string quoted(std::string_view text);
// Exact matches, so that std::quoted, found through the argument's namespace,
// never wins an unqualified call.
inline std::string quoted(const std::string& text) { return quoted(std::string_view(text)); }
inline std::string quoted(const char* text) { return quoted(std::string_view(text)); }

}  // namespace orvane::engine
