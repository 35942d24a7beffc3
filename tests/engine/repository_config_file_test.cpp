#include "engine/repository_config_file.h"

#include <gtest/gtest.h>

#include "tests/engine/git_fixture.h"

namespace orvane::engine {
namespace {

class RepositoryConfigFileTest : public testing::GitFixture {
 protected:
  // The variables as `git config --list -z` prints them: "name\nvalue\0",
  // or "name\0" for a key written without a value.
  static std::string listed(const std::vector<ConfigVariable>& variables) {
    std::string text;
    for (const ConfigVariable& v : variables) {
      text += v.section + (v.subsection ? "." + *v.subsection : "") + "." + v.key;
      if (v.value) text += "\n" + *v.value;
      text += '\0';
    }
    return text;
  }
};

TEST_F(RepositoryConfigFileTest, ReadsEveryFileItAcceptsAsGitDoes) {
  const std::string files[] = {
      "[core]\n\trepositoryformatversion = 0\n\tfilemode = true\n",
      "# comment\n; another\n[Remote \"Origin Two\"]\n  URL = /a/b ; trailing comment\n",
      "[branch \"a\\\"b\\\\c\"]\n\tmerge = refs/heads/x\n\tflag\n",
      "[s]\nk = \"quoted # not a comment\" tail\nl =   spaced\t\tout  \nm = a\\tb\\nc\\\\d\\\"e\nn =\n",
      "[s] ; a comment after the header\n\tk = \"\" after-empty-quotes\n[t \"\"]\n\tk = v",
      // Values continued over lines, in and out of quotes, up to a comment or the end.
      "[alias]\n\tlg = log --graph \\\n\t  --oneline\n\tq = \"a \\\n b\"\n\tc = a \\\n# not a comment\n",
      "[s]\n\tk = a # a comment \\\n\tl = b\n\tm = end\\",
      // The older header, whose subsection git lower-cases; a variable after a header.
      "[Branch.Master]\n\tremote = origin\n[a.b.C]\n\tk = v\n[s] k = v\n[t  \t\"x\"]k=v\n",
      // Line ends as other systems write them, and blanks git does not take for blanks.
      "[core]\r\n\tbare = false\r\n\tk = a\rb\r\n",
      "[s]\n\tk = a\vb\fc\n",
      "\xEF\xBB\xBF[core]\n\tk = v\n",
      "[s \"a\\qb\"]\n\tk = v\n",
  };
  for (const std::string& text : files) {
    const std::string file = path("case.config");
    writeFile(file, text);
    auto parsed = readConfigFile(file);
    ASSERT_TRUE(parsed.ok()) << text << "\n" << parsed.error().message;
    EXPECT_EQ(listed(*parsed), git(root, {"config", "--file", file, "--list", "-z"})) << text;
  }
}

TEST_F(RepositoryConfigFileTest, RefusesWhatItDoesNotFullyUnderstand) {
  const std::string refused[] = {
      "\xEF\xBB[core]\n",                       // part of a byte order mark
      "[s]\n\tk = \"a\\qb\"\n",                 // an unknown escape
      "k = v\n",                                 // outside any section
      "[s]\n\tk = \"open\n",                    // an open quote
      "[s]\n\tk = a\\\n\"open\n",               // continued into an open quote
      "[s \"sub]\n",                            // an open subsection
      "[s]\n\t1k = v\n",                        // a key not starting with a letter
      "[s]\n\tk ; v\n",                         // neither a value nor the end of the line
      "[a.b \"c\"]\n\tk = v\n",                  // a dotted section with a quoted subsection
      "[.a]\n", "[a.]\n", "[a..b]\n", "[]\n",  // empty parts
      std::string("[s]\n\tk = a\0b\n", 12),     // a NUL byte
  };
  for (const std::string& text : refused) EXPECT_FALSE(parseConfigFile(text).ok()) << text;
  EXPECT_EQ(readConfigFile(path("missing")).error().kind, ErrorKind::NotExist);
}

}  // namespace
}  // namespace orvane::engine
