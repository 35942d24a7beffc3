/*
 * Checks remoteUrls against git itself. Each case's configuration is included into one shared
 * repository, git's listing of it is parsed into a ConfigValues map, and the fetch and push URLs
 * worked out from that map are compared with what "git remote get-url" prints. Cases marked as not
 * settled must yield no answer.
 */
#include "engine/remote_urls.h"

#include <gtest/gtest.h>

#include "engine/split_text.h"
#include "tests/engine/git_fixture.h"

namespace orvane::engine {
namespace {

class RemoteUrlsTest : public testing::GitFixture {};

// Each configuration's URLs worked out from git's own listing are those git
// gives, or nothing where only git's order of reading would tell.
TEST_F(RemoteUrlsTest, TheUrlsAreThoseGitGivesOrNone) {
  const std::string repo = makeRepo("repo");
  struct Case {
    const char* what;
    const char* config;
    // Whether remoteUrls must give an answer for this configuration; false means it has to return
    // nothing.
    bool settled;
  };
  const Case cases[] = {
      {"no rewrite", "[remote \"o\"]\n\turl = https://example.com/a.git\n", true},
      {"rewritten", "[remote \"o\"]\n\turl = gh:a.git\n[url \"https://github.com/\"]\n\tinsteadOf = gh:\n", true},
      {"rewritten for pushing",
       "[remote \"o\"]\n\turl = https://github.com/a.git\n"
       "[url \"git@github.com:\"]\n\tpushInsteadOf = https://github.com/\n",
       true},
      {"both, the push rewrite of the written URL",
       "[remote \"o\"]\n\turl = gh:a.git\n[url \"https://github.com/\"]\n\tinsteadOf = gh:\n"
       "[url \"ssh://git@github.com/\"]\n\tpushInsteadOf = gh:\n",
       true},
      {"a push URL, rewritten by insteadOf only",
       "[remote \"o\"]\n\turl = gh:a.git\n\tpushurl = gh:b.git\n[url \"https://github.com/\"]\n\tinsteadOf = gh:\n"
       "[url \"ssh://x/\"]\n\tpushInsteadOf = gh:\n",
       true},
      {"the longest value wins",
       "[remote \"o\"]\n\turl = https://github.com/me/a.git\n"
       "[url \"https://one/\"]\n\tinsteadOf = https://github.com/\n"
       "[url \"https://two/\"]\n\tinsteadOf = https://github.com/me/\n",
       true},
      {"an empty value starts every URL", "[remote \"o\"]\n\turl = a.git\n[url \"https://x/\"]\n\tinsteadOf =\n", true},
      {"one base, two equal values",
       "[remote \"o\"]\n\turl = gh:a.git\n[url \"https://github.com/\"]\n\tinsteadOf = gh:\n\tinsteadOf = gh:\n", true},
      {"two URLs, one rewritten for pushing",
       "[remote \"o\"]\n\turl = https://github.com/a.git\n\turl = /b.git\n"
       "[url \"ssh://github.com/\"]\n\tpushInsteadOf = https://github.com/\n",
       true},
      {"two bases, equally long values",
       "[remote \"o\"]\n\turl = gh:a.git\n[url \"https://one/\"]\n\tinsteadOf = gh:\n"
       "[url \"https://two/\"]\n\tinsteadOf = gh:\n",
       false},
      {"a rewrite without a value", "[remote \"o\"]\n\turl = gh:a.git\n[url \"https://one/\"]\n\tinsteadOf\n", false},
      {"an empty URL before another", "[remote \"o\"]\n\turl =\n\turl = /a.git\n", false},
      {"an empty push URL", "[remote \"o\"]\n\turl = /a.git\n\tpushurl =\n", false},
  };
  for (const Case& c : cases) {
    writeFile(path("extra.config"), c.config);
    // Including the case as a separate file keeps it apart from the repository's own
    // configuration, so that unsetting this one key takes the whole case out again.
    git(repo, {"config", "include.path", path("extra.config")});
    const std::string listed = git(repo, {"config", "-z", "--show-scope", "--get-regexp", "^(remote\\.o\\.|url\\.)"});
    ConfigValues config;
    // The key is looked up before push_back moves the entry, so it is still intact. Repeated keys
    // keep their values in listing order.
    for (ConfigEntry& entry : parseConfigList(listed, true)) config[entry.key].push_back(std::move(entry));
    const std::optional<RemoteUrls> given = remoteUrls(config, "o");
    EXPECT_EQ(given.has_value(), c.settled) << c.what;
    // A settled case without an answer has failed by now; this keeps the empty optional from being
    // dereferenced.
    if (given) {
      EXPECT_EQ(given->fetch, splitText(git(repo, {"remote", "get-url", "--all", "o"}), '\n')) << c.what;
      EXPECT_EQ(given->push, splitText(git(repo, {"remote", "get-url", "--push", "--all", "o"}), '\n')) << c.what;
    }
    git(repo, {"config", "--unset-all", "include.path"});
  }
}

}  // namespace
}  // namespace orvane::engine
