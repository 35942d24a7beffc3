#include "app/core/foundation/shown_text.h"

namespace orvane {

namespace {

/// The characters that change the order text is drawn in: the embeddings,
/// overrides and isolates with their ends, and the three direction marks.
bool isBidirectionalControl(char16_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

bool isLineBreak(char16_t c) {
  return c == u'\n' || c == u'\r' || c == 0x000B || c == 0x000C || c == 0x0085 || c == 0x2028 ||
         c == 0x2029;
}

QString mark(char16_t control) {
  return QStringLiteral("<U+%1>").arg(uint(control), 4, 16, QLatin1Char('0')).toUpper();
}

QString shown(const QString& outside, bool oneLine) {
  QString result;
  result.reserve(outside.size());
  for (qsizetype i = 0; i < outside.size(); ++i) {
    const char16_t c = outside.at(i).unicode();
    if (isBidirectionalControl(c)) {
      result += mark(c);
    } else if (oneLine && isLineBreak(c)) {
      // A Windows line end is one break.
      if (c == u'\r' && i + 1 < outside.size() && outside.at(i + 1) == u'\n') ++i;
      result += u' ';
    } else {
      result += outside.at(i);
    }
  }
  return result;
}

}  // namespace

QString shownText(const QString& outside) { return shown(outside, false); }

QString shownLine(const QString& outside) { return shown(outside, true); }

}  // namespace orvane
