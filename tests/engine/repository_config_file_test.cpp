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
  const char* const files[] = {
      "[core]\n\trepositoryformatversion = 0\n\tfilemode = true\n",
      "# comment\n; another\n[Remote \"Origin Two\"]\n  URL = /a/b ; trailing comment\n",
      "[branch \"a\\\"b\\\\c\"]\n\tmerge = refs/heads/x\n\tflag\n",
      "[s]\nk = \"quoted # not a comment\" tail\nl =   spaced\t\tout  \nm = a\\tb\\nc\\\\d\\\"e\nn =\n",
      "[s] ; a comment after the header\n\tk = \"\" after-empty-quotes\n[t \"\"]\n\tk = v",
  };
  for (const char* text : files) {
    const std::string file = path("case.config");
    writeFile(file, text);
    auto parsed = readConfigFile(file);
    ASSERT_TRUE(parsed.ok()) << text << "\n" << parsed.error().message;
    EXPECT_EQ(listed(*parsed), git(root, {"config", "--file", file, "--list", "-z"})) << text;
  }
}

TEST_F(RepositoryConfigFileTest, RefusesWhatItDoesNotFullyUnderstand) {
  const char* const refused[] = {
      "[core]\n\teditor = vi \\\n  -n\n",  // a continued line
      "[core]\r\n\tbare = false\r\n",      // carriage returns
      "\xEF\xBB\xBF[core]\n",              // a byte order mark
      "[core.sub]\n\tk = v\n",             // the old subsection form
      "[s]\n\tk = \"a\\qb\"\n",            // an unknown escape
      "[s] k = v\n",                       // a variable after the header
      "k = v\n",                           // outside any section
      "[s]\n\tk = \"open\n",               // an open quote
      "[s \"sub]\n",                       // an open subsection
      "[s]\n\t1k = v\n",                   // a key not starting with a letter
      "[s]\n\tk ; v\n",                    // neither a value nor the end of the line
  };
  for (const char* text : refused) EXPECT_FALSE(parseConfigFile(text).ok()) << text;
  EXPECT_EQ(readConfigFile(path("missing")).error().kind, ErrorKind::NotExist);
}

}  // namespace
}  // namespace orvane::engine
