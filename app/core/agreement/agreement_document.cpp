/*
 * Checks the agreement text for its one dated line and cuts the text into display blocks. The
 * constructor reads the date at once, so a text without a proper date never becomes a document.
 * blocks() goes line by line: a blank line, a heading or a list item ends the text gathered so
 * far, and other lines join it. Both passes share the line splitting and trimming, and neither
 * changes the stored text.
 */
#include "app/core/agreement/agreement_document.h"

#include "app/core/foundation/user_facing_failure.h"

#include <QDate>
#include <QLocale>
#include <QStringList>

namespace orvane {
namespace {

const QString kDatePrefix = QStringLiteral("Last updated: ");
const QString kDateFormat = QStringLiteral("d MMMM yyyy");

bool isNewline(QChar c) {
  switch (c.unicode()) {
    case u'\n': case u'\r': case u'\v': case u'\f':
    case 0x0085: case 0x2028: case 0x2029:
      return true;
    default:
      return false;
  }
}

bool isHorizontalSpace(QChar c) {
  return c == u'\t' || c.category() == QChar::Separator_Space;
}

// Splits at every newline character, so a CR LF pair gives an empty line.
QStringList splitLines(const QString& text) {
  QStringList lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (isNewline(text[i])) {
      lines.append(text.mid(start, i - start));
      start = i + 1;
    }
  }
  lines.append(text.mid(start));
  return lines;
}

QString trimHorizontal(const QString& line) {
  qsizetype begin = 0;
  qsizetype end = line.size();
  while (begin < end && isHorizontalSpace(line[begin])) ++begin;
  while (end > begin && isHorizontalSpace(line[end - 1])) --end;
  return line.mid(begin, end - begin);
}

QString readLastUpdated(const QString& markdown) {
  QStringList dateLines;
  for (const QString& line : splitLines(markdown)) {
    QString trimmed = trimHorizontal(line);
    if (trimmed.startsWith(kDatePrefix)) dateLines.append(trimmed);
  }
  // Two date lines fail just as none does, even when both carry the same date.
  if (dateLines.size() != 1) {
    throw UserFacingFailure(QStringLiteral(
        "The bundled EULA is missing its Last updated date. Reinstall Orvane."));
  }
  QString value = dateLines.front().mid(kDatePrefix.size());
  // The parser forgives case and leading zeros; reading the date back
  // insists on the one canonical spelling.
  QDate date = QLocale::c().toDate(value, kDateFormat);
  // "1 May 2024" reads back unchanged and passes; "01 May 2024" would read back as "1 May 2024"
  // and is refused.
  if (!date.isValid() || QLocale::c().toString(date, kDateFormat) != value) {
    throw UserFacingFailure(QStringLiteral(
        "The bundled EULA has an invalid Last updated date. Reinstall Orvane."));
  }
  return value;
}

// The heading level of a line that is a heading, or 0.
int headingLevel(const QString& line) {
  qsizetype hashes = 0;
  while (hashes < line.size() && line[hashes] == u'#') ++hashes;
  // "## Terms" gives 2, while "#Terms", seven hashes or hashes with nothing after them count as
  // ordinary text.
  if (hashes < 1 || hashes > 6 || hashes == line.size()) return 0;
  return line[hashes].isSpace() ? int(hashes) : 0;
}

bool isListItem(const QString& line) {
  return line.startsWith(QStringLiteral("- ")) || line.startsWith(QStringLiteral("* ")) ||
         line.startsWith(QStringLiteral("+ "));
}

}  // namespace

// The date is read from the member, not from the moved-from argument, so markdown_ has to stay
// declared before lastUpdated_.
AgreementDocument::AgreementDocument(QString markdown)
    : markdown_(std::move(markdown)), lastUpdated_(readLastUpdated(markdown_)) {}

QList<AgreementBlock> AgreementDocument::blocks() const {
  QList<AgreementBlock> output;
  QStringList pending;
  AgreementBlock::Kind pendingKind = AgreementBlock::Kind::paragraph();
  // Resetting the kind makes text that follows a finished list item a paragraph again.
  auto flush = [&] {
    if (!pending.isEmpty()) output.append({pendingKind, pending.join(u' ')});
    pending.clear();
    pendingKind = AgreementBlock::Kind::paragraph();
  };

  QString text = markdown_;
  // Left as a pair, CR LF would split into an extra empty line, and that would end the paragraph
  // after every line.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  for (const QString& rawLine : splitLines(text)) {
    QString line = trimHorizontal(rawLine);
    if (line.isEmpty()) {
      flush();
    } else if (int level = headingLevel(line); level > 0) {
      flush();
      output.append({AgreementBlock::Kind::heading(level), trimHorizontal(line.mid(level))});
    } else if (isListItem(line)) {
      flush();
      pendingKind = AgreementBlock::Kind::listItem();
      // Only the marker goes; plain lines that follow join the item, so "- one" and then "two"
      // give "one two".
      pending.append(line.mid(2));
    } else {
      pending.append(line);
    }
  }
  // The last block may have no blank line after it to end it.
  flush();
  return output;
}

}  // namespace orvane
