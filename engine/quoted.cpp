/*
 * Puts text between double quotes with escapes for whatever would not show as itself. The text is
 * decoded one character at a time; printable ones are copied as their original bytes, and bytes
 * that do not decode are escaped singly.
 */
#include "engine/json_writer.h"

#include "engine/utf8.h"

namespace orvane::engine {

namespace {

// Characters that would not show as themselves: controls, separators other than
// the plain space, invisible format characters (bidirectional overrides
// included) and private-use characters.
bool printable(char32_t c) {
  // The second range takes in DEL, the C1 controls and the no-break space; 0xAD is the soft
  // hyphen.
  if (c < 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0xAD) return false;
  if (c == 0x1680 || c == 0x180E || (c >= 0x2000 && c <= 0x200F)) return false;
  if ((c >= 0x2028 && c <= 0x202F) || (c >= 0x205F && c <= 0x206F)) return false;
  if (c == 0x3000 || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB)) return false;
  if ((c >= 0x600 && c <= 0x605) || c == 0x61C || c == 0x6DD || c == 0x70F) return false;
  if ((c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000) return false;
  return true;
}

}  // namespace

std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Char c = decodeUtf8(text, at);
    // Moving on by one byte keeps the loop advancing and lets decoding resume at the very next
    // byte.
    if (c.size == 0) {
      appendHexEscape(out, "\\x", static_cast<unsigned char>(text[at]), 2);
      ++at;
      continue;
    }
    switch (c.code) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\a': out += "\\a"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\v': out += "\\v"; break;
      default:
        if (printable(c.code)) {
          out.append(text.substr(at, c.size));
        } else if (c.code < 0x80) {
          appendHexEscape(out, "\\x", c.code, 2);
        } else if (c.code < 0x10000) {
          appendHexEscape(out, "\\u", c.code, 4);
        } else {
          appendHexEscape(out, "\\U", c.code, 8);
        }
    }
    at += c.size;
  }
  out += '"';
  return out;
}

}  // namespace orvane::engine
