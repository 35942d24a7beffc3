/*
 * Decodes one UTF-8 character at a given offset and writes code points as fixed-width hex, keeping
 * no state between calls.
 */
#include "engine/utf8.h"

namespace orvane::engine {

Utf8Char decodeUtf8(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return {lead, 1};

  std::size_t size = 0;
  char32_t code = 0;
  char32_t smallest = 0;
  if ((lead & 0xE0) == 0xC0) {
    size = 2, code = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    size = 3, code = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    size = 4, code = lead & 0x07, smallest = 0x10000;
  } else {
    return {};
  }
  // Must precede the loop, which would otherwise read past the end of a truncated sequence.
  if (at + size > text.size()) return {};
  for (std::size_t i = 1; i < size; ++i) {
    const unsigned char next = byte(at + i);
    if ((next & 0xC0) != 0x80) return {};
    code = (code << 6) | (next & 0x3F);
  }
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  // Bytes C0 80 decode to 0, below the two-byte minimum 0x80, so they are refused.
  if (code < smallest || surrogate || code > 0x10FFFF) return {};
  return {code, size};
}

void appendHexEscape(std::string& out, const char* prefix, char32_t code, int digits) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += prefix;
  // Four digits start at shift 12, so 0xE9 becomes 00e9; bits above the requested digits are
  // dropped.
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(code >> shift) & 0xF];
}

}  // namespace orvane::engine
