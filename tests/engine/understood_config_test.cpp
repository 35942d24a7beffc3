#include "engine/understood_config.h"

#include <gtest/gtest.h>

namespace orvane::engine {
namespace {

bool understood(const std::string& text, ConfigScope scope = ConfigScope::Repository) {
  auto variables = parseConfigFile(text);
  EXPECT_TRUE(variables.ok()) << text;
  return variables.ok() && !checkUnderstood(*variables, scope);
}

// Each value as git 2.39 reads it: a leading zero makes a number octal, and a
// negative refspec has no destination and names no object id.
TEST(UnderstoodConfig, ValuesGitRefusesAreNotUnderstood) {
  struct Case {
    const char* file;
    bool understood;
  };
  const Case cases[] = {
      {"[core]\n\tfilemode = 010\n", true},
      {"[core]\n\tfilemode = -0\n", true},
      {"[core]\n\tfilemode = 08\n", false},
      {"[core]\n\tfilemode = -09\n", false},
      {"[core]\n\tfilemode = 019\n", false},
      {"[core]\n\tcompression = 011\n", true},  // 9
      {"[core]\n\tcompression = 012\n", false},  // 10
      {"[core]\n\tcompression = 09\n", false},
      {"[core]\n\tcompression = -01\n", true},
      {"[remote \"o\"]\n\tfetch = ^refs/heads/a\n", true},
      {"[remote \"o\"]\n\tfetch = ^refs/heads/a:refs/remotes/o/a\n", false},
      {"[remote \"o\"]\n\tfetch = ^refs/heads/*:refs/remotes/o/*\n", false},
      {"[remote \"o\"]\n\tpush = ^refs/heads/a:refs/heads/b\n", false},
      {"[remote \"o\"]\n\tfetch = ^0123456789abcdef0123456789ABCDEF01234567\n", false},
      {"[remote \"o\"]\n\tfetch = ^0123456789abcdef0123456789abcdef012345678\n", true},
      // Read by every command as it starts, in sections otherwise left to other commands.
      {"[core]\n\tuntrackedCache\n", false},
      {"[core]\n\tuntrackedCache = anything\n", true},
      {"[fetch]\n\tnegotiationAlgorithm = bogus\n", false},
      {"[fetch]\n\tnegotiationAlgorithm = skipping\n\tprune = true\n", true},
      {"[fetch]\n\tprune = whatever\n", false},
      {"[index]\n\tversion = 4\n", true},
      {"[index]\n\tversion = four\n", false},
      {"[transfer]\n\tcredentialsInUrl = warn\n", true},
      {"[transfer]\n\tcredentialsInUrl = WARN\n", false},
      {"[color \"advice\"]\n\thint = red\n", false},
      // git stops at both rules at once, and at a branch without a name.
      {"[core]\n\twhitespace = tab-in-indent,indent-with-non-tab\n", false},
      {"[core]\n\twhitespace = -tab-in-indent,indent-with-non-tab, trailing-space\n", true},
      {"[core]\n\twhitespace = tab-in-indent,-tab-in-indent ,indent-with-non-tab\n", false},
      {"[branch \"\"]\n\tremote = origin\n", false},
      {"[branch \"main\"]\n\tremote = origin\n", true},
      {"[transfer]\n\tcredentialsInUrl = die\n", false},
      // Only the variables listed, in any section.
      {"[core]\n\tbogus = 1\n", false},
      {"[diff]\n\tbogus = 1\n", false},
      {"[diff]\n\ttool = vimdiff\n", true},
      {"[alias]\n\tst = status\n", true},
      {"[alias]\n\tst\n", false},
      {"[svn]\n\trmdir = true\n", false},
  };
  for (const Case& c : cases) EXPECT_EQ(understood(c.file), c.understood) << c.file;
}

// What the user's files hold: includes of paths the reader resolves as git
// does, and nothing of trace2, which git reads as it starts.
TEST(UnderstoodConfig, UsersFilesIncludeOnlyPathsResolvedAsGitResolvesThem) {
  EXPECT_TRUE(understood("[include]\n\tpath = ~/more.inc\n", ConfigScope::User));
  EXPECT_TRUE(understood("[includeIf \"onbranch:main\"]\n\tpath = more.inc\n", ConfigScope::User));
  EXPECT_FALSE(understood("[include]\n\tpath = %(prefix)/etc/more.inc\n", ConfigScope::User));
  EXPECT_FALSE(understood("[include]\n\tpath = ~other/more.inc\n", ConfigScope::User));
  EXPECT_FALSE(understood("[include]\n\tpath\n", ConfigScope::User));
  EXPECT_FALSE(understood("[include]\n\tpath = more.inc\n", ConfigScope::Repository));
  EXPECT_FALSE(understood("[trace2]\n\tnormalTarget\n", ConfigScope::User));
  EXPECT_FALSE(understood("[core]\n\texcludesFile = %(prefix)/ignore\n", ConfigScope::User));
}

TEST(UnderstoodConfig, BooleansAndIntegersReadAsGitReadsThem) {
  EXPECT_TRUE(gitBooleanValue(std::string("010")));
  EXPECT_FALSE(gitBooleanValue(std::string("00")));
  EXPECT_FALSE(gitBoolean(std::string("08")));
  EXPECT_TRUE(gitBoolean(std::string("-0")));
}

}  // namespace
}  // namespace orvane::engine
