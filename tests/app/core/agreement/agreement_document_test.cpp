/*
 * Pins how AgreementDocument turns the agreement's markdown into a date and a list of blocks.
 * Failure cases run through failureOf, which turns a thrown UserFacingFailure into its text so
 * that a table can compare messages. Block cases run through blocksOf, which adds a valid date
 * line, because a text without one does not construct, and then drops the paragraph that line
 * produces. The last test puts the agreement built into the program through the same parser.
 */
#include "app/core/agreement/agreement_document.h"

#include "app/core/foundation/user_facing_failure.h"

#include <QFile>

#include <gtest/gtest.h>

namespace orvane {
namespace {

const QString kMissing =
    QStringLiteral("The bundled EULA is missing its Last updated date. Reinstall Orvane.");
const QString kInvalid =
    QStringLiteral("The bundled EULA has an invalid Last updated date. Reinstall Orvane.");

// Returns the date as part of the accepted text, so a case that parses against expectation shows
// what was read. An exception of another type is not caught here and fails the test.
QString failureOf(const QString& markdown) {
  try {
    AgreementDocument document(markdown);
    return QStringLiteral("accepted with date ") + document.lastUpdated();
  } catch (const UserFacingFailure& failure) {
    return failure.message();
  }
}

using BlockKind = AgreementBlock::Kind;

TEST(AgreementDocumentTest, ReadsTheOneDateLine) {
  // The date line may stand in the middle, carry spaces and tabs on both sides, or end in CRLF or
  // the Unicode line separator U+2028. The separator is stored as UTF-8 in these char strings,
  // hence fromUtf8 below.
  const char* texts[] = {
      "# Terms\nLast updated: 5 May 2025\nBody",
      "Intro\n \t Last updated: 5 May 2025  \t\nBody",
      "Intro\r\nLast updated: 5 May 2025\r\n",
      "Last updated: 5 May 2025\u2028Body",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    AgreementDocument document(QString::fromUtf8(text));
    EXPECT_EQ(document.lastUpdated(), QStringLiteral("5 May 2025"));
    // Trimming applies to the date alone; the markdown is handed back with its line endings and
    // padding unchanged.
    EXPECT_EQ(document.markdown(), QString::fromUtf8(text));
  }
  // 2024 is a leap year, so this day exists, unlike 31 February in the table of rejected dates.
  // The text also shows that the date line needs no line break after it.
  EXPECT_EQ(AgreementDocument(QStringLiteral("Last updated: 29 February 2024")).lastUpdated(),
            QStringLiteral("29 February 2024"));
}

TEST(AgreementDocumentTest, RejectsMissingOrInvalidDates) {
  struct Case {
    const char* markdown;
    // Refers to one of the two constants above, which outlive the table.
    const QString& message;
  };
  // Two questions are asked in order. First there must be exactly one date line: none, or two even
  // with the same date, gives kMissing. Only then is the date judged, giving kInvalid. The marker
  // includes one space, so "Last updated:  5 May 2025" leaves " 5 May 2025", which is not a valid
  // date, while "Last updated:   " loses its trailing spaces and no longer matches the marker.
  const Case cases[] = {
      {"", kMissing},
      {"# Terms\nNo date here", kMissing},
      {"Last updated: 5 May 2025\nLast updated: 5 May 2025", kMissing},
      {"Last updated: 5 May 2025\nLast updated: 6 May 2025", kMissing},
      {"last updated: 5 May 2025", kMissing},
      {"Last updated:", kMissing},
      {"Last updated:   ", kMissing},
      {"See Last updated: 5 May 2025", kMissing},
      {"Last updated: 05 May 2025", kInvalid},
      {"Last updated: 5 may 2025", kInvalid},
      {"Last updated: May 5 2025", kInvalid},
      {"Last updated: 31 February 2025", kInvalid},
      {"Last updated:  5 May 2025", kInvalid},
      {"Last updated: 5 May 25", kInvalid},
      {"Last updated: soon", kInvalid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markdown);
    EXPECT_EQ(failureOf(QString::fromUtf8(c.markdown)), c.message);
  }
}

QList<AgreementBlock> blocksOf(const QString& body) {
  // The blank line before the date ends whatever block the body leaves open. Without it the date
  // would join the last paragraph or list item, and removeLast would take that text away too.
  QList<AgreementBlock> blocks =
      AgreementDocument(body + QStringLiteral("\n\nLast updated: 1 June 2025")).blocks();
  blocks.removeLast();  // the date paragraph
  return blocks;
}

TEST(AgreementDocumentTest, CutsHeadingsParagraphsAndItems) {
  // Plain lines that follow each other join with one space, and a line after an item continues
  // that item. The last line has seven hashes, one more than the deepest heading level, so it
  // stays a paragraph with its hashes.
  QString text = QStringLiteral(
      "# Licence terms\n"
      "First plain line\n"
      "second plain line\n"
      "\n"
      "- First item\n"
      "continues here\n"
      "- Second item\n"
      "\n"
      "####### seven");
  QList<AgreementBlock> expected = {
      {BlockKind::heading(1), QStringLiteral("Licence terms")},
      {BlockKind::paragraph(), QStringLiteral("First plain line second plain line")},
      {BlockKind::listItem(), QStringLiteral("First item continues here")},
      {BlockKind::listItem(), QStringLiteral("Second item")},
      {BlockKind::paragraph(), QStringLiteral("####### seven")},
  };
  EXPECT_EQ(blocksOf(text), expected);

  // The same blocks must come out with CRLF endings, so no carriage return may remain in a block's
  // text or make a blank line look filled.
  QString crlf = text;
  crlf.replace(u'\n', QStringLiteral("\r\n"));
  EXPECT_EQ(blocksOf(crlf), expected);
}

TEST(AgreementDocumentTest, RecognisesMarkersOnlyWithTheirSpace) {
  struct Case {
    const char* line;
    AgreementBlock block;
  };
  // A marker counts only when white space follows it. A heading drops all space around its text,
  // so "######   Six  " gives "Six", but a list marker takes just one space, so "-  word" keeps "
  // word". Indentation before a list marker is ignored, and numbered lists and quotes stay plain
  // paragraphs.
  const Case cases[] = {
      {"#Word", {BlockKind::paragraph(), "#Word"}},
      {"#", {BlockKind::paragraph(), "#"}},
      {"##\tWord", {BlockKind::heading(2), "Word"}},
      {"######   Six  ", {BlockKind::heading(6), "Six"}},
      {"-  word", {BlockKind::listItem(), " word"}},
      {"-word", {BlockKind::paragraph(), "-word"}},
      {"-", {BlockKind::paragraph(), "-"}},
      {"+ plus", {BlockKind::listItem(), "plus"}},
      {"    * nested", {BlockKind::listItem(), "nested"}},
      {"1. ordered", {BlockKind::paragraph(), "1. ordered"}},
      {"> quoted", {BlockKind::paragraph(), "> quoted"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(blocksOf(QString::fromUtf8(c.line)), QList<AgreementBlock>{c.block});
  }
}

TEST(AgreementDocumentTest, EndsOpenBlocksAtTheNextStructure) {
  // No blank line is needed between blocks of different kinds: the item ends the paragraph and the
  // heading ends the item. A heading takes a single line, so "after" starts a new paragraph
  // instead of joining "Next".
  EXPECT_EQ(blocksOf(QStringLiteral("Paragraph line\n* item\n## Next\nafter")),
            (QList<AgreementBlock>{{BlockKind::paragraph(), "Paragraph line"},
                                   {BlockKind::listItem(), "item"},
                                   {BlockKind::heading(2), "Next"},
                                   {BlockKind::paragraph(), "after"}}));
  // Vertical tab, next line (U+0085) and form feed break lines as a newline does, and the four
  // resulting lines join into one paragraph.
  EXPECT_EQ(blocksOf(QStringLiteral("one\u000Btwo\u0085three\ffour")),
            (QList<AgreementBlock>{{BlockKind::paragraph(), "one two three four"}}));
}

TEST(AgreementDocumentTest, BlankTextGivesOnlyTheDateParagraph) {
  // Lines of spaces, tabs or the ideographic space U+3000 count as blank and give no empty blocks.
  // The date line is a block itself and keeps its marker.
  AgreementDocument document(QStringLiteral(" \n\t\n\r\n\u3000\nLast updated: 1 June 2025\n\n"));
  EXPECT_EQ(document.blocks(),
            (QList<AgreementBlock>{{BlockKind::paragraph(), "Last updated: 1 June 2025"}}));
}

TEST(AgreementDocumentTest, ShippedAgreementIsValid) {
  // The ":/" prefix reads from the Qt resources linked into the test program, not from disk.
  QFile file(QStringLiteral(":/EULA.md"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  AgreementDocument document(QString::fromUtf8(file.readAll()));
  EXPECT_FALSE(document.lastUpdated().isEmpty());
  // Stops the test here when the list is empty, since calling front() on an empty list is
  // undefined.
  ASSERT_FALSE(document.blocks().isEmpty());
  EXPECT_EQ(document.blocks().front().kind, BlockKind::heading(1));
}

}  // namespace
}  // namespace orvane
