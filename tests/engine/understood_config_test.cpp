#include "engine/understood_config.h"

#include <gtest/gtest.h>

namespace orvane::engine {
namespace {

bool understood(const std::string& text) {
  auto variables = parseConfigFile(text);
  EXPECT_TRUE(variables.ok()) << text;
  return variables.ok() && !checkUnderstood(*variables, ConfigScope::Repository);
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
      {"[fetch]\n\tnegotiationAlgorithm = skipping\n\tprune = whatever\n", true},
      {"[index]\n\tversion = 4\n", true},
      {"[index]\n\tversion = four\n", false},
      {"[transfer]\n\tcredentialsInUrl = warn\n", true},
      {"[transfer]\n\tcredentialsInUrl = WARN\n", false},
      {"[color \"advice\"]\n\thint = red\n", false},
  };
  for (const Case& c : cases) EXPECT_EQ(understood(c.file), c.understood) << c.file;
}

TEST(UnderstoodConfig, BooleansAndIntegersReadAsGitReadsThem) {
  EXPECT_TRUE(gitBooleanValue(std::string("010")));
  EXPECT_FALSE(gitBooleanValue(std::string("00")));
  EXPECT_FALSE(gitBoolean(std::string("08")));
  EXPECT_TRUE(gitBoolean(std::string("-0")));
}

}  // namespace
}  // namespace orvane::engine
