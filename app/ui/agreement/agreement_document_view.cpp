/*
 * Turns the blocks of an agreement into paragraphs of a QTextDocument. renderAgreement gives each
 * block its margins and a base character format, then inserts the block's styled runs, each with
 * its own style laid over that base. It replaces whatever the target held before.
 */
#include "app/ui/agreement/agreement_document_view.h"

#include <QFontDatabase>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include "app/core/agreement/agreement_document.h"
#include "app/text/agreement_block_text.h"

namespace orvane {
namespace {

constexpr int kBlockSpacing = 12;
constexpr int kHeadingPadding = 8;
// The bullet sits in this indent: 8 points of row indent, the bullet, 8
// points to the text.
constexpr int kListIndent = 24;

QTextCharFormat blockFormat(const AgreementBlock& block, const QFont& body) {
  QTextCharFormat format;
  QFont font = body;
  // The level is read only once the tag says heading. Level 1 grows to the title size, and
  // headings of every level become bold.
  if (block.kind.tag() == AgreementBlock::Kind::Tag::Heading) {
    if (block.kind.level() == 1) font = titleFont(body);
    font.setBold(true);
  }
  format.setFont(font);
  return format;
}

// Works on a copy of the block's format and only adds to it, so a code run inside a title changes
// its family but keeps the title's size and weight.
QTextCharFormat runFormat(const AttributedRun& run, QTextCharFormat format) {
  if (run.emphasis) format.setFontItalic(true);
  if (run.strong) format.setFontWeight(QFont::Bold);
  if (run.code) {
    format.setFontFamilies({QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
    format.setFontFixedPitch(true);
  }
  if (!run.link.isEmpty()) {
    format.setAnchor(true);
    format.setAnchorHref(run.link);
    format.setFontUnderline(true);
  }
  return format;
}

}  // namespace

QFont titleFont(const QFont& body) {
  QFont font = body;
  // Scales in proportion, so a body of 10 points gives a title of about 13.1.
  font.setPointSizeF(body.pointSizeF() * 17.0 / 13.0);
  return font;
}

void renderAgreement(const AgreementDocument& document, const QFont& body,
                     QTextDocument& target) {
  target.clear();
  target.setDefaultFont(body);
  target.setIndentWidth(kListIndent);
  QTextCursor cursor(&target);
  const QList<AgreementBlock> blocks = document.blocks();
  for (qsizetype i = 0; i < blocks.size(); ++i) {
    const AgreementBlock& block = blocks[i];
    const bool heading = block.kind.tag() == AgreementBlock::Kind::Tag::Heading;
    QTextBlockFormat layout;
    int top = i == 0 ? 0 : kBlockSpacing;
    // A level-2 heading gets 12 + 8 = 20 above it, or just 8 when it opens the document.
    if (heading && block.kind.level() > 1) top += kHeadingPadding;
    layout.setTopMargin(top);
    if (heading) layout.setHeadingLevel(block.kind.level());
    const QTextCharFormat format = blockFormat(block, body);
    // A cleared document still holds one empty block. The first agreement block takes it over, as
    // inserting another would leave a blank paragraph on top.
    if (i == 0) {
      cursor.setBlockFormat(layout);
      cursor.setBlockCharFormat(format);
    } else {
      cursor.insertBlock(layout, format);
    }
    if (block.kind.tag() == AgreementBlock::Kind::Tag::ListItem) {
      QTextListFormat list;
      list.setStyle(QTextListFormat::ListDisc);
      list.setIndent(1);
      cursor.createList(list);
    }
    for (const AttributedRun& run : attributedText(block).runs) {
      cursor.insertText(run.text, runFormat(run, format));
    }
  }
}

}  // namespace orvane
