/*
 * Cuts text in two ways: splitOn keeps empty pieces, while splitFields treats a run of white space
 * as one gap.
 */
#include "engine/split.h"

namespace orvane::engine {

std::vector<std::string> splitOn(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      pieces.emplace_back(text.substr(start));
      return pieces;
    }
    pieces.emplace_back(text.substr(start, end - start));
    // After a final separator start equals the text's size, where substr is still valid: "a,"
    // gives "a" and an empty piece.
    start = end + 1;
  }
}

std::vector<std::string> splitFields(std::string_view text) {
  std::vector<std::string> fields;
  constexpr std::string_view kSpace = " \t\n\r\v\f";
  std::size_t start = text.find_first_not_of(kSpace);
  while (start != std::string_view::npos) {
    const std::size_t end = text.find_first_of(kSpace, start);
    fields.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    // Trailing white space makes this npos, which ends the loop without an empty field.
    start = end == std::string_view::npos ? end : text.find_first_not_of(kSpace, end);
  }
  return fields;
}

}  // namespace orvane::engine
