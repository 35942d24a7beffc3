#pragma once

// Strict UTF-8 decoding shared by the reply escapes and "%q".

#include <cstddef>
#include <string>
#include <string_view>

namespace orvane::engine {

/// One decoded character; `size` 0 marks an invalid byte (overlong form,
/// surrogate, beyond U+10FFFF, stray or missing continuation byte).
struct Utf8Char {
  char32_t code = 0;
  std::size_t size = 0;
};

/// Decodes the character that starts at `at`, which must be inside `text`.
Utf8Char decodeUtf8(std::string_view text, std::size_t at);

/// Appends `prefix` and `code` as `digits` lower-case hexadecimal digits.
void appendHexEscape(std::string& out, const char* prefix, char32_t code, int digits);

}  // namespace orvane::engine
