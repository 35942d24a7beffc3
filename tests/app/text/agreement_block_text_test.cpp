/*
 * Checks how the Markdown of a single agreement block becomes a list of styled runs. Each test
 * renders a paragraph block and compares it with runs built by hand through the helpers `plain`
 * and `styled`. Only inline marks may turn into styling; block syntax, white space and line ends
 * have to come through as text, and where styling would drop something the whole source is shown
 * instead.
 */
#include "app/text/agreement_block_text.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

AttributedText render(const QString& markdown) {
  return attributedText({AgreementBlock::Kind::paragraph(), markdown});
}

AttributedRun plain(const QString& text) { return AttributedRun::plain(text); }

// A styled run: `styles` holds 'e' for emphasis, 's' for strong, 'c' for code.
AttributedRun styled(const QString& text, const QString& styles, const QString& link = {}) {
  // Starts from a plain run and sets a flag for each letter present: "es" gives emphasis and
  // strong, while an empty string leaves only the link, if there is one.
  AttributedRun run = AttributedRun::plain(text);
  run.emphasis = styles.contains(u'e');
  run.strong = styles.contains(u's');
  run.code = styles.contains(u'c');
  run.link = link;
  return run;
}

TEST(AgreementBlockTextTest, StylesEmphasisStrongCodeAndLinks) {
  AttributedText text = render(
      QStringLiteral("*em*, __strong__ and `code` at [our site](https://example.org/a?b=1&c) "
                     "or <https://example.org>"));
  // A new run begins wherever the style changes, so the text between two styled words is a plain
  // run of its own. The "&c" in the address must stay as written, and an address in angle brackets
  // serves as both text and link.
  QList<AttributedRun> expected = {
      styled("em", "e"),
      plain(", "),
      styled("strong", "s"),
      plain(" and "),
      styled("code", "c"),
      plain(" at "),
      styled("our site", "", "https://example.org/a?b=1&c"),
      plain(" or "),
      styled("https://example.org", "", "https://example.org"),
  };
  EXPECT_EQ(text.runs, expected);
  EXPECT_EQ(render(QStringLiteral("_under_ ***both***")).runs,
            (QList<AttributedRun>{styled("under", "e"),
                                  plain(" "),
                                  styled("both", "es")}));
}

TEST(AgreementBlockTextTest, KeepsBlockSyntaxAndWhiteSpaceAsText) {
  const char* lines[] = {
      "1. not a list",
      "> not a quote",
      "# not a heading",
      "- not an item",
      "***",
      "    four spaces are no code",
      " one leading space",
      "two  inner   spaces\tand a tab",
      "trailing  ",
      "[label]: https://example.org",
      "```fence",
      "<b>no html</b>",
      "",
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    QString markdown = QString::fromUtf8(line);
    AttributedText expected;
    // Built with `append` instead of a list of runs, so that the empty last line is compared with
    // whatever `append` makes of an empty run.
    expected.append(plain(markdown));
    EXPECT_EQ(render(markdown), expected);
  }
}

TEST(AgreementBlockTextTest, DecodesEscapesAndEntities) {
  // After C++ escaping the source reads \*b\*, so the stars are literal. They and the decoded
  // ampersand merge with their surroundings into one run.
  EXPECT_EQ(render(QStringLiteral("a \\*b\\* &amp; c")).runs, QList<AttributedRun>{plain("a *b* & c")});
}

TEST(AgreementBlockTextTest, ReadsEachLineOnItsOwn) {
  // The line break joins the plain text after it in one run, "1." does not start a list, and the
  // closing carriage return and line feed are both kept.
  EXPECT_EQ(render(QStringLiteral("*one*\n1. two\r\n")).runs,
            (QList<AttributedRun>{styled("one", "e"), plain("\n1. two\r\n")}));
}

TEST(AgreementBlockTextTest, FallsBackToPlainTextWhereStylingWouldLoseText) {
  // An image has no run to stand for it, so the fallback covers the whole block: even *here* keeps
  // its stars and is not emphasised.
  QString markdown = QStringLiteral("see ![the diagram](diagram.png) *here*");
  EXPECT_EQ(render(markdown).runs, QList<AttributedRun>{plain(markdown)});
}

}  // namespace
}  // namespace orvane
