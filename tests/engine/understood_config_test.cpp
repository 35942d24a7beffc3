#include "engine/understood_config.h"

#include <gtest/gtest.h>

#include "tests/engine/git_fixture.h"

namespace orvane::engine {
namespace {

bool understood(const std::string& text, ConfigScope scope = ConfigScope::Repository) {
  auto variables = parseConfigFile(text);
  EXPECT_TRUE(variables.ok()) << text;
  return variables.ok() && !checkUnderstood(*variables, scope);
}

// Each value as git 2.39 reads it where git reads it: a leading zero makes a
// number octal, and a negative refspec has no destination and names no object
// id. Variables that neither git's start-up nor the commands the reader stands
// in for read are understood whatever they hold.
TEST(UnderstoodConfig, VariablesAreCheckedWhereGitReadsThem) {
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
      {"[index]\n\tversion = 4\n", true},
      {"[index]\n\tversion = four\n", false},
      {"[transfer]\n\tcredentialsInUrl = warn\n", true},
      {"[transfer]\n\tcredentialsInUrl = WARN\n", false},
      {"[color \"advice\"]\n\thint = red\n", false},
      {"[core]\n\tbigFileThreshold = 512m\n", true},
      {"[core]\n\tbigFileThreshold = 08\n", false},
      {"[core]\n\tbigFileThreshold = 1t\n", false},
      {"[core]\n\tabbrev = 12\n", true},
      {"[core]\n\tabbrev = Auto\n", true},
      {"[core]\n\tabbrev = no\n", true},
      {"[core]\n\tabbrev = true\n", false},
      {"[core]\n\tabbrev = 3\n", false},
      // git stops at a branch without a name.
      {"[branch \"\"]\n\tremote = origin\n", false},
      {"[branch \"main\"]\n\tremote = origin\n", true},
      {"[branch.main]\n\tremote = origin\n", true},
      {"[transfer]\n\tcredentialsInUrl = die\n", false},
      // What git's start-up and the commands the reader stands in for never read, with any value.
      {"[core]\n\tbogus = 1\n", true},
      {"[core]\n\tautoctrl = false\n", true},
      {"[core]\n\tpager\n", true},
      {"[fetch]\n\tprune = whatever\n", true},
      {"[alias]\n\tst\n", true},
      {"[alias]\n\tlg = log --graph \\\n\t--oneline\n", true},
      {"[interactive]\n\tdiffFilter = delta --color-only\n", true},
      {"[delta]\n\tside-by-side\n[delta \"\"]\n\tk = v\n", true},
      {"[color \"diff-highlight\"]\n\toldNormal = red bold\n", true},
      {"[http \"https://example.com\"]\n\tsslVerify = maybe\n", true},
      {"[trace2]\n\tnormalTarget\n", true},  // read from the user's files only
  };
  for (const Case& c : cases) EXPECT_EQ(understood(c.file), c.understood) << c.file;
}

// What the user's files hold: includes of paths the reader resolves as git
// does, and nothing of trace2, which git reads from them as it starts.
TEST(UnderstoodConfig, UsersFilesIncludeOnlyPathsResolvedAsGitResolvesThem) {
  EXPECT_TRUE(understood("[include]\n\tpath = ~/more.inc\n", ConfigScope::User));
  EXPECT_TRUE(understood("[includeIf \"onbranch:main\"]\n\tpath = more.inc\n", ConfigScope::User));
  EXPECT_FALSE(understood("[include]\n\tpath = %(prefix)/etc/more.inc\n", ConfigScope::User));
  EXPECT_FALSE(understood("[include]\n\tpath = ~other/more.inc\n", ConfigScope::User));
  EXPECT_FALSE(understood("[include]\n\tpath\n", ConfigScope::User));
  EXPECT_FALSE(understood("[include]\n\tpath = more.inc\n", ConfigScope::Repository));
  EXPECT_FALSE(understood("[trace2]\n\tnormalTarget\n", ConfigScope::User));
  EXPECT_FALSE(understood("[core]\n\texcludesFile = %(prefix)/ignore\n", ConfigScope::User));
  // Not include directives, which git passes over.
  EXPECT_TRUE(understood("[include \"x\"]\n\tpath = %(prefix)/x\n[includeIf]\n\tpath\n", ConfigScope::User));
}

// git reads core.whitespace's words by their first letters, and only warns
// about a word it does not know; it stops where two rules contradict.
class WhitespaceRulesTest : public testing::GitFixture {};

TEST_F(WhitespaceRulesTest, TheReaderStopsWhereGitStops) {
  const std::string repo = makeRepo("repo");
  for (const char* rules : {"tab-in-indent,indent-with-non-tab", "-tab-in-indent,indent-with-non-tab, trailing-space",
                            "tab-in-indent,-tab-in-indent ,indent-with-non-tab", "tab,in", "ta,indent",
                            "-,tab-in-indent,indent-with-non-tab", "tab-in-indent, ,indent-with-non-tab",
                            "tabwidth=4,tab-in-indent", "trailing,space,tab", "indent-with-non-tab,t",
                            "bogus,tab-in-indent,-in,indent-with-non-tab", "tab-in-indent,,indent"}) {
    const std::vector<std::string> args = {"-c", std::string("core.whitespace=") + rules, "rev-parse"};
    const bool gitStarts = runner.run(Deadline::after(kRunDeadline), repo, args).ok();
    EXPECT_EQ(understood("[core]\n\twhitespace = " + std::string(rules) + "\n"), gitStarts) << rules;
  }
}

TEST(UnderstoodConfig, BooleansAndIntegersReadAsGitReadsThem) {
  EXPECT_TRUE(gitBooleanValue(std::string("010")));
  EXPECT_FALSE(gitBooleanValue(std::string("00")));
  EXPECT_FALSE(gitBoolean(std::string("08")));
  EXPECT_TRUE(gitBoolean(std::string("-0")));
}

}  // namespace
}  // namespace orvane::engine
