#include "app/text/agreement_block_text.h"

#include <QFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <optional>

namespace orvane {
namespace {

// A no-break space on each side keeps the reader from seeing block syntax at
// the start of the line and from trimming the line's own leading and
// trailing spaces; it counts as white space for emphasis, as the line's
// edges would. Both are taken off again after reading.
constexpr QChar kGuard(0x00A0);

AttributedRun runOf(const QTextFragment& fragment) {
  QTextCharFormat format = fragment.charFormat();
  AttributedRun run;
  run.text = fragment.text();
  run.emphasis = format.fontItalic();
  run.strong = format.fontWeight() >= QFont::Bold;
  run.code = format.fontFixedPitch();
  if (format.isAnchor()) run.link = format.anchorHref();
  return run;
}

// The styled runs of one line, or none when the reader's result is not the
// line's own text between the two guards (block structure, an image).
std::optional<QList<AttributedRun>> readLine(const QString& line) {
  QTextDocument document;
  document.setMarkdown(kGuard + line + kGuard, QTextDocument::MarkdownNoHTML);
  if (document.blockCount() != 1) return std::nullopt;

  QList<AttributedRun> runs;
  for (auto it = document.begin().begin(); !it.atEnd(); ++it) {
    if (it.fragment().charFormat().isImageFormat()) return std::nullopt;
    runs.append(runOf(it.fragment()));
  }
  if (runs.isEmpty() || !runs.front().text.startsWith(kGuard) ||
      !runs.back().text.endsWith(kGuard)) {
    return std::nullopt;
  }
  runs.front().text.remove(0, 1);
  runs.back().text.chop(1);
  return runs;
}

void appendLine(AttributedText& text, const QString& line) {
  if (std::optional<QList<AttributedRun>> runs = readLine(line)) {
    for (const AttributedRun& run : *runs) text.append(run);
  } else {
    text.append(AttributedRun::plain(line));
  }
}

}  // namespace

AttributedText attributedText(const AgreementBlock& block) {
  // Each line is read on its own, so that no line can open block syntax
  // either; the line ends stay as they are.
  AttributedText text;
  qsizetype start = 0;
  const QString& markdown = block.markdown;
  for (qsizetype i = 0; i < markdown.size(); ++i) {
    if (markdown[i] == u'\n' || markdown[i] == u'\r') {
      appendLine(text, markdown.mid(start, i - start));
      text.append(AttributedRun::plain(QString(markdown[i])));
      start = i + 1;
    }
  }
  appendLine(text, markdown.mid(start));
  return text;
}

}  // namespace orvane
