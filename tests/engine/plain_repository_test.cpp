#include "engine/plain_repository.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include "engine/canonical_path.h"
#include "engine/command.h"
#include "engine/worktree_list.h"
#include "tests/engine/golden_workspace.h"

namespace orvane::engine {
namespace {

namespace fs = std::filesystem;

class PlainRepositoryTest : public testing::GoldenWorkspace {
 protected:
  PlainRepositoryReader reader() const { return PlainRepositoryReader(environment()); }

  // What git itself says of the repository found at `folder`.
  PlainRepository askGit(const std::string& folder) {
    PlainRepository told;
    told.identity = canonical(git(folder, {"rev-parse", "--path-format=absolute", "--git-common-dir"})).value();
    for (const ListedWorktree& worktree : parseWorktreeList(git(folder, {"worktree", "list", "--porcelain", "-z"}))) {
      told.worktrees.push_back(worktree.path);
    }
    return told;
  }
};

TEST_F(PlainRepositoryTest, ReadsTheIdentityAndTheWorktreeListAsGitPrintsThem) {
  const std::string main = publishedRepository("main");
  // Linked worktrees whose names sort otherwise in a folder listing, one of them gone.
  for (const char* name : {"wt-zeta", "wt-Mid", "wt-alpha", "wt-gone"}) {
    git(main, {"worktree", "add", "-q", "-b", name, path(std::string("w/") + name)});
  }
  git(main, {"worktree", "add", "-q", "--detach", path("elsewhere/linked")});
  fs::remove_all(path("w/wt-gone"));
  git(main, {"pack-refs", "--all"});
  git(main, {"branch", "loose"});
  for (const std::string& folder : {main, path("w/wt-Mid"), path("elsewhere/linked")}) {
    auto read = reader().readOrExplain(folder);
    ASSERT_TRUE(read.ok()) << folder << ": " << read.error().message;
    const PlainRepository told = askGit(folder);
    EXPECT_EQ(read->identity, told.identity) << folder;
    EXPECT_EQ(read->worktrees, told.worktrees) << folder;
  }
}

TEST_F(PlainRepositoryTest, TheUsersConfigurationOrEnvironmentCanTurnTheReaderOff) {
  const std::string gitconfig = home + "/.gitconfig";
  const std::string kept = git(root, {"config", "--global", "--list"});
  ASSERT_TRUE(reader().enabled()) << reader().refusal();
  struct Case {
    const char* what;
    std::string file;
    bool enabled;
  };
  const Case cases[] = {
      {"worktrees sorted without case", "[core]\n\tignorecase = true\n", false},
      {"a section nothing vouches for", "[somethingelse]\n\tk = v\n", false},
      {"an included file with it", "[includeIf \"gitdir:/nowhere/\"]\n\tpath = extra\n", false},
      {"an included file that is understood", "[include]\n\tpath = plain-extra\n", true},
      {"a missing included file", "[include]\n\tpath = missing\n", true},
      {"a bad boolean that git stops at", "[advice]\n\tdetachedHead = maybe\n", false},
  };
  writeFile(home + "/extra", "[somethingelse]\n\tk = v\n");
  writeFile(home + "/plain-extra", "[alias]\n\tst = status\n");
  for (const Case& c : cases) {
    writeFile(gitconfig, c.file);
    EXPECT_EQ(reader().enabled(), c.enabled) << c.what << ": " << reader().refusal();
  }
  writeFile(gitconfig, "");
  std::vector<std::string> env = environment();
  env.push_back("GIT_CONFIG_COUNT=1");
  EXPECT_FALSE(PlainRepositoryReader(env).enabled());
}

// One odd state of the other repository "odd", made from a plain clone with
// a branch and a linked worktree.
struct OddState {
  const char* name;
  bool asRoot = false;  // needs the superuser to give files away
};

class OddRepositoryTest : public PlainRepositoryTest, public ::testing::WithParamInterface<OddState> {
 protected:
  void append(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::app) << text; }

  void makeState(const std::string& state, const std::string& odd) {
    const std::string config = odd + "/.git/config";
    if (state == "GitFilePointingNowhere") {
      fs::remove_all(odd + "/.git");
      writeFile(odd + "/.git", "gitdir: /nowhere/at/all\n");
    } else if (state == "HeadMissing") {
      fs::remove(odd + "/.git/HEAD");
    } else if (state == "HeadGarbage") {
      writeFile(odd + "/.git/HEAD", "garbage\n");
    } else if (state == "BadConfigLine") {
      append(config, "[core\n");
    } else if (state == "BadBooleanInCore") {
      append(config, "[core]\n\tfilemode = maybe\n");
    } else if (state == "UnknownExtension") {
      append(config, "[core]\n\trepositoryformatversion = 1\n[extensions]\n\tnosuchthing = on\n");
    } else if (state == "Include") {
      writeFile(odd + "/.git/extra", "[remote \"origin\"]\n\tmirror = maybe\n");
      append(config, "[include]\n\tpath = extra\n");
    } else if (state == "BadRefspec") {
      append(config, "[remote \"origin\"]\n\tfetch = bad::refspec\n");
    } else if (state == "CorruptPackedRefs") {
      git(odd, {"pack-refs", "--all"});
      append(odd + "/.git/packed-refs", "garbage\n");
    } else if (state == "BrokenLooseRef") {
      writeFile(odd + "/.git/refs/heads/broken", "junk\n");
    } else if (state == "RegisteredWorktreeGone") {
      fs::remove_all(path("w/odd-linked"));
    } else if (state == "LinkedWorktreeOfAnUnwatchedRepository") {
      const std::string outer = makeClone(path("remotes/odd.git"), "elsewhere/outer");
      git(outer, {"worktree", "add", "-q", "-b", "outer-linked", path("w/outer-linked")});
    } else if (state == "BareFoundThroughItsWorktree") {
      git(root, {"clone", "-q", "--bare", path("remotes/odd.git"), path("w/odd-bare.git")});
      git(path("w/odd-bare.git"), {"worktree", "add", "-q", "-b", "bare-wt", path("w/odd-bare-wt"), "main"});
    } else if (state == "InsideAnotherRepositorysIgnoredFolder") {
      writeFile(odd + "/.gitignore", "tmp/\n");
      makeRepo("w/odd/tmp/inner");
    } else if (state == "SymlinkedGitFolder") {
      fs::rename(odd + "/.git", path("elsewhere-odd.git"));
      fs::create_directory_symlink(path("elsewhere-odd.git"), odd + "/.git");
    } else if (state == "OwnedByAnotherUser") {
      for (const auto& entry : fs::recursive_directory_iterator(odd)) ::lchown(entry.path().c_str(), 65534, 65534);
      ::lchown(odd.c_str(), 65534, 65534);
    } else {
      ASSERT_EQ(state, "Plain");
    }
  }

  // The replies of a cleanup list and a refused action, with the file reader on or forced off.
  std::string replies(bool readFiles) {
    const std::string config = path("config.json");
    std::string text;
    for (const std::vector<std::string>& args : {
             std::vector<std::string>{"cleanup-list", "--config", config, path("w/app"), "main"},
             std::vector<std::string>{"rewrite", "--config", config, path("w/app"), "main"},
         }) {
      ProcessGitRunner engineRunner(counter.environment());
      StringOutput out;
      RunSeams seams{counter.environment(), &engineRunner};
      seams.readRepositoryFiles = readFiles;
      execute(args, out, seams);
      text += out.text;
    }
    return text;
  }
};

TEST_P(OddRepositoryTest, RepliesAreTheSameWithTheFileReaderOnAndOff) {
  if (GetParam().asRoot && ::geteuid() != 0) GTEST_SKIP() << "only the superuser can give files away";
  const std::string app = publishedRepository("app");
  git(app, {"branch", "done"});
  git(app, {"push", "-q", "-u", "origin", "done"});
  const std::string odd = publishedRepository("odd");
  git(odd, {"branch", "side"});
  git(odd, {"worktree", "add", "-q", "-b", "linked", path("w/odd-linked")});
  writeFile(path("config.json"), "{\"watched_folders\":[\"" + path("w") + "\"]}");
  makeState(GetParam().name, odd);

  counter.reset();
  const std::string on = replies(true);
  const std::vector<testing::GitCall> onCalls = counter.calls();
  EXPECT_EQ(on, replies(false));
  if (std::string(GetParam().name) != "Plain") return;
  EXPECT_EQ(on, "[{\"path\":\"" + app + "\",\"branch\":\"done\",\"name\":\"app\",\"files\":[],\"token\":\"\","
                "\"dirty\":false}]\n{\"error\":\"rewrite is disabled in safety settings\"}\n");
  for (const testing::GitCall& call : onCalls) {
    EXPECT_EQ(call.dir, app) << "a plain repository was asked through git: " << call.args;
  }
}

const OddState kOddStates[] = {
    {"Plain"},
    {"GitFilePointingNowhere"},
    {"HeadMissing"},
    {"HeadGarbage"},
    {"BadConfigLine"},
    {"BadBooleanInCore"},
    {"UnknownExtension"},
    {"Include"},
    {"BadRefspec"},
    {"CorruptPackedRefs"},
    {"BrokenLooseRef"},
    {"RegisteredWorktreeGone"},
    {"LinkedWorktreeOfAnUnwatchedRepository"},
    {"BareFoundThroughItsWorktree"},
    {"InsideAnotherRepositorysIgnoredFolder"},
    {"SymlinkedGitFolder"},
    {"OwnedByAnotherUser", true},
};

INSTANTIATE_TEST_SUITE_P(States, OddRepositoryTest, ::testing::ValuesIn(kOddStates),
                         [](const ::testing::TestParamInfo<OddState>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane::engine
