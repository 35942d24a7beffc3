/*
 * Runs two text filters over a table of inputs. Both turn direction controls into visible marks
 * such as <U+202E>; shownLine also turns line breaks into spaces, while shownText keeps them.
 */
#include "app/core/foundation/shown_text.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(ShownTextTest, DirectionControlsShowAsMarksAndOnOneLineLineBreaksAsSpaces) {
  struct Case {
    QString (*shown)(const QString&);
    const char16_t* outside;
    const char16_t* expected;
  };
  // A carriage return with its newline is one break and gives one space, whereas two newlines give
  // two. Tabs are not breaks and stay.
  const Case cases[] = {
      {shownText, u"plain name", u"plain name"},
      {shownText, u"\u202Etxt.exe", u"<U+202E>txt.exe"},
      {shownText, u"a\u202Ab\u202Bc\u202Cd\u202De", u"a<U+202A>b<U+202B>c<U+202C>d<U+202D>e"},
      {shownText, u"\u2066x\u2067y\u2068z\u2069", u"<U+2066>x<U+2067>y<U+2068>z<U+2069>"},
      {shownText, u"\u200Eleft\u200Fright\u061C", u"<U+200E>left<U+200F>right<U+061C>"},
      // Right-to-left letters, joiners and markup are the name's own.
      {shownText, u"\u05D0\u05D1 \u0627\u200D<b>&amp;", u"\u05D0\u05D1 \u0627\u200D<b>&amp;"},
      {shownText, u"two\nlines", u"two\nlines"},
      {shownLine, u"line\nbreak", u"line break"},
      {shownLine, u"line\r\nbreak", u"line break"},
      {shownLine, u"a\rb\u2028c\u2029d\u0085e\u000Bf\u000Cg", u"a b c d e f g"},
      {shownLine, u"\n\n", u"  "},
      {shownLine, u"tab\tstays", u"tab\tstays"},
      {shownLine, u"\u202E\nx", u"<U+202E> x"},
  };
  for (const Case& c : cases) {
    // Reads up to the terminating zero, so no case can contain a NUL character.
    const QString outside = QString::fromUtf16(c.outside);
    EXPECT_EQ(c.shown(outside), QString::fromUtf16(c.expected)) << outside.toStdString();
  }
}

}  // namespace
}  // namespace orvane
