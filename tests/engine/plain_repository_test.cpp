#include "engine/plain_repository.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <map>

#include "engine/canonical_path.h"
#include "engine/command.h"
#include "engine/worktree_list.h"
#include "tests/engine/golden_workspace.h"

namespace orvane::engine {

void PrintTo(const ListedWorktree& worktree, std::ostream* out) {
  *out << worktree.path << " HEAD " << worktree.head << " branch " << worktree.branchRef
       << (worktree.detached ? " detached" : "");
}

namespace {

namespace fs = std::filesystem;

class PlainRepositoryTest : public testing::GoldenWorkspace {
 protected:
  PlainRepositoryReader reader() const { return PlainRepositoryReader(environment()); }

  // What git itself says of the repository found at `folder`.
  PlainRepository askGit(const std::string& folder) {
    PlainRepository told;
    told.identity = canonical(git(folder, {"rev-parse", "--path-format=absolute", "--git-common-dir"})).value();
    told.listed = parseWorktreeList(git(folder, {"worktree", "list", "--porcelain", "-z"}));
    for (const ListedWorktree& worktree : told.listed) told.worktrees.push_back(worktree.path);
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
  // Heads from packed and loose refs, detached, and an unborn branch.
  git(path("w/wt-zeta"), {"checkout", "-q", "loose"});
  writeFile(main + "/.git/worktrees/wt-alpha/HEAD", "ref: refs/heads/not-born-yet\n");
  for (const std::string& folder : {main, path("w/wt-Mid"), path("elsewhere/linked")}) {
    auto read = reader().readOrExplain(folder);
    ASSERT_TRUE(read.ok()) << folder << ": " << read.error().message;
    const PlainRepository told = askGit(folder);
    EXPECT_EQ(read->identity, told.identity) << folder;
    EXPECT_EQ(read->worktrees, told.worktrees) << folder;
    EXPECT_EQ(read->listed, told.listed) << folder;
  }
}

TEST_F(PlainRepositoryTest, PackedRefsAreReadAsGitReadsThemOrNotAtAll) {
  const std::string main = publishedRepository("main");
  git(main, {"checkout", "-q", "-b", "side"});
  commit(main, "side.txt", "s\n", "Side work");
  git(main, {"checkout", "-q", "main"});
  git(main, {"branch", "a-first"});
  git(main, {"tag", "v1"});
  git(main, {"pack-refs", "--all"});
  const std::string head = git(main, {"rev-parse", "main"});
  const std::string side = git(main, {"rev-parse", "side"});
  const std::string sorted = "# pack-refs with: peeled fully-peeled sorted \n";
  const auto line = [](const std::string& id, const std::string& name) { return id + " " + name + "\n"; };
  const std::string remote = line(head, "refs/remotes/origin/main");
  struct Case {
    const char* what;
    std::string packed;
    bool plain;
  };
  const Case cases[] = {
      {"in order", sorted + line(head, "refs/heads/a-first") + line(head, "refs/heads/main") +
                       line(side, "refs/heads/side") + remote + line(head, "refs/tags/v1"),
       true},
      // Which of the two git's search meets depends on where the lines lie.
      {"a branch twice", sorted + line(head, "refs/heads/a-first") + line(side, "refs/heads/main") +
                             line(head, "refs/heads/main") + line(side, "refs/heads/side") + remote,
       false},
      // git trusts the header and does not find main.
      {"said sorted but not", sorted + line(side, "refs/heads/side") + line(head, "refs/heads/main") + remote, false},
      {"a tag twice", sorted + line(head, "refs/heads/main") + remote + line(head, "refs/tags/v1") +
                          line(side, "refs/tags/v1"),
       false},
  };
  for (const Case& c : cases) {
    writeFile(main + "/.git/packed-refs", c.packed);
    auto read = reader().readOrExplain(main);
    EXPECT_EQ(read.ok(), c.plain) << c.what << ": " << (read.ok() ? "read" : read.error().message);
    if (read.ok()) {
      EXPECT_EQ(read->listed, askGit(main).listed) << c.what;
    }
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
      {"a developer's usual file",
       "[user]\n\tname = Dev\n\temail = dev@orvane.invalid\n\tsigningKey = ABC123\n"
       "[core]\n\teditor = vim\n\tpager = less -R\n\tautocrlf = input\n\texcludesFile = ~/.gitignore\n"
       "[alias]\n\tst = status -sb\n\tlg = log --oneline --graph\n"
       "[color]\n\tui = auto\n[color \"diff\"]\n\tmeta = yellow bold\n"
       "[credential]\n\thelper = cache --timeout=3600\n[credential \"https://example.com\"]\n\tusername = dev\n"
       "[diff]\n\ttool = vimdiff\n\tcolorMoved = zebra\n[merge]\n\ttool = vimdiff\n\tconflictStyle = diff3\n"
       "[difftool]\n\tprompt = false\n[mergetool]\n\tkeepBackup = false\n"
       "[pull]\n\trebase = true\n[push]\n\tdefault = simple\n\tautoSetupRemote = true\n"
       "[fetch]\n\tprune = true\n[rebase]\n\tautoStash = true\n[commit]\n\tgpgSign = true\n"
       "[init]\n\tdefaultBranch = main\n[filter \"lfs\"]\n\tclean = git-lfs clean -- %f\n"
       "\tsmudge = git-lfs smudge -- %f\n\tprocess = git-lfs filter-process\n\trequired = true\n",
       true},
      {"trace2 set alone", "[trace2]\n\tnormalTarget\n", false},
      {"an include of git's own prefix", "[include]\n\tpath = %(prefix)/etc/gitconfig\n", false},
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
  // Of git's variables, only those the engine sets for git, those naming a
  // program and absolute configuration files.
  for (const auto& [variable, enabled] : std::vector<std::pair<std::string, bool>>{
           {"GIT_TERMINAL_PROMPT=1", true}, {"GIT_DIR=/elsewhere", true}, {"GIT_EDITOR=vi", true},
           {"GIT_CONFIG_GLOBAL=" + gitconfig, true}, {"GIT_CONFIG_GLOBAL=.gitconfig", false},
           {"GIT_CONFIG_SYSTEM=gitconfig", false}, {"GIT_CONFIG=" + gitconfig, false},
           {"GIT_DISCOVERY_ACROSS_FILESYSTEM=1", false}, {"GIT_INTERNAL_SUPER_PREFIX=x/", false},
           {"GIT_TRACE2_EVENT=/tmp/x", false}}) {
    env = environment();
    env.push_back(variable);
    EXPECT_EQ(PlainRepositoryReader(env).enabled(), enabled) << variable;
  }
}

// What git was asked, by command, from the start of its arguments.
std::map<std::string, int> callsByKind(const std::vector<testing::GitCall>& calls) {
  std::map<std::string, int> kinds;
  for (const testing::GitCall& call : calls) {
    for (const char* kind : {"rev-parse --path-format=absolute --git-common-dir", "worktree list", "for-each-ref --format",
                             "status", "log", "config -z", "remote get-url --all", "symbolic-ref",
                             "for-each-ref --no-merged", "merge-base"}) {
      if (call.args.starts_with(kind)) ++kinds[kind];
    }
  }
  return kinds;
}

TEST_F(PlainRepositoryTest, PlainRepositoriesCostGitOnlyWhatTheirFilesCannotTell) {
  // app: "done" merged and pushed, "done-wt" the same in a linked worktree,
  // "review" pushed but not merged, "feature" with a commit to push; lib: in sync.
  const std::string app = publishedRepository("app");
  git(app, {"checkout", "-q", "-b", "review"});
  commit(app, "r.txt", "r\n", "Review");
  git(app, {"push", "-q", "-u", "origin", "review"});
  git(app, {"checkout", "-q", "main"});
  git(app, {"branch", "done"});
  git(app, {"worktree", "add", "-q", "-b", "done-wt", path("w/app-done")});
  git(app, {"push", "-q", "-u", "origin", "done", "done-wt"});
  git(app, {"checkout", "-q", "-b", "feature"});
  git(app, {"push", "-q", "-u", "origin", "feature"});
  commit(app, "f.txt", "f\n", "Feature");
  publishedRepository("lib");
  writeFile(path("config.json"), "{\"watched_folders\":[\"" + path("w") + "\"]}");

  // The scan: a branch list per repository, a status per worktree, a log per branch with commits to push.
  counter.reset();
  const std::string scanned = reply({"scan", "--config", path("config.json")});
  EXPECT_EQ(callsByKind(counter.calls()),
            (std::map<std::string, int>{{"for-each-ref --format", 2}, {"status", 3}, {"log", 1}}));
  EXPECT_EQ(counter.count(), 6u);
  EXPECT_EQ(scanned, reply({"scan", "--config", path("config.json")}, false));

  // The list: neither identity nor worktrees nor the commits of "feature",
  // nor the remote's URLs and tracked default branch, which the files give,
  // one list of the branches not merged for "review", the answers of one
  // configuration once for both worktrees, and a status for the linked
  // worktree only: the main worktree is never offered.
  counter.reset();
  const std::string listed = reply({"cleanup-list", "--config", path("config.json"), app, "feature"});
  const std::map<std::string, int> kinds = callsByKind(counter.calls());
  for (const char* asked : {"rev-parse --path-format=absolute --git-common-dir", "worktree list", "log", "merge-base",
                            "remote get-url --all", "symbolic-ref"}) {
    EXPECT_EQ(kinds.count(asked), 0u) << asked;
  }
  for (const char* once : {"config -z", "for-each-ref --no-merged"}) {
    EXPECT_EQ(kinds.count(once) ? kinds.at(once) : 0, 1) << once;
  }
  for (const testing::GitCall& call : counter.calls()) {
    EXPECT_FALSE(call.args.starts_with("status") && call.dir == app) << "the main worktree's status: " << call.args;
  }
  EXPECT_EQ(listed, reply({"cleanup-list", "--config", path("config.json"), app, "feature"}, false));
  EXPECT_NE(listed.find("\"branch\":\"done\""), std::string::npos) << listed;
  EXPECT_NE(listed.find("\"branch\":\"done-wt\""), std::string::npos) << listed;
}

// One odd state of the other repository "odd", made from a plain clone with
// a branch and a linked worktree, or of the requested repository "app", or of
// folders beside them. Without its linked worktree "odd" is settled by the
// cheap identity read of the list's walk; v/ is watched too, and empty.
struct OddState {
  const char* name;
  bool asRoot = false;  // needs the superuser to give files away
  bool linked = true;   // "odd" keeps its linked worktree
};

class OddRepositoryTest : public PlainRepositoryTest, public ::testing::WithParamInterface<OddState> {
 protected:
  void append(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::app) << text; }

  void makeState(std::string state, const std::string& odd) {
    if (state.ends_with("Alone")) state.resize(state.size() - 5);  // the same state of "odd" without its linked worktree
    const std::string config = odd + "/.git/config";
    const std::string app = path("w/app");
    if (makeAppState(state, app)) return;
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
    } else if (state == "SeparateGitFolder" || state == "SeparateGitFolderWalkedThroughALinkedWorktreeFirst") {
      fs::rename(odd + "/.git", path("elsewhere-odd.git"));
      writeFile(odd + "/.git", "gitdir: " + path("elsewhere-odd.git") + "\n");
      git(odd, {"worktree", "repair"});
      if (state != "SeparateGitFolder") git(odd, {"worktree", "add", "-q", "-b", "early", path("w/aae-early")});
    } else if (state == "WorktreeConfigLinkedToDevZero") {
      fs::create_symlink("/dev/zero", odd + "/.git/config.worktree");
    } else if (state == "FilterInConfig") {
      append(config, "[filter \"lfs\"]\n\tclean = cat\n");
    } else if (state == "SubmoduleWithAFilter") {
      fs::create_directories(odd + "/.git/modules/sub");
      writeFile(odd + "/.git/modules/sub/HEAD", "ref: refs/heads/main\n");
      writeFile(odd + "/.git/modules/sub/config", "[filter \"x\"]\n\tsmudge = cat\n");
    } else if (state == "LinkedWorktreeHeadGarbage") {
      writeFile(odd + "/.git/worktrees/odd-linked/HEAD", "garbage\n");
    } else if (state == "LinkedWorktreeCommondirAbsolute") {
      writeFile(odd + "/.git/worktrees/odd-linked/commondir", odd + "/.git\n");
    } else if (state == "LinkedWorktreeGitFileRelative") {
      writeFile(path("w/odd-linked/.git"), "gitdir: ../odd/.git/worktrees/odd-linked\n");
    } else if (state == "LinkedWorktreeThroughALink") {
      fs::create_directory_symlink(odd, path("elsewhere-odd"));
      writeFile(path("w/odd-linked/.git"), "gitdir: " + path("elsewhere-odd") + "/.git/worktrees/odd-linked\n");
    } else if (state == "LinkedWorktreeWorktreeConfigSetsAFilter") {
      git(odd, {"config", "extensions.worktreeConfig", "true"});
      writeFile(odd + "/.git/worktrees/odd-linked/config.worktree", "[filter \"x\"]\n\tclean = cat\n");
    } else if (state == "LinkedWorktreeWalkedBeforeItsRepository") {
      git(odd, {"worktree", "add", "-q", "-b", "early", path("w/aad-early")});
    } else if (state == "NestedInTheRequestedRepository") {
      makeRepo("w/app/nested");
    } else if (state == "BrokenRepositoryNestedInTheRequestedOne") {
      makeRepo("w/app/nested");
      append(path("w/app/nested/.git/config"), "[core\n");
    } else if (state == "NestedInTheOther") {
      makeRepo("w/odd/nested");
    } else if (state == "GitFileNamingTheRequestedRepository") {
      writeFile(path("w/aaa/.git"), "gitdir: " + app + "/.git\n");
    } else if (state == "GitFileNamingTheOthersWorktree") {
      writeFile(path("w/aab/.git"), "gitdir: " + odd + "/.git/worktrees/odd-linked\n");
    } else if (state == "GitFileNamingAWorktreeOfTheRequestedRepository") {
      git(app, {"worktree", "add", "-q", "-b", "app-wt", path("elsewhere/app-wt")});
      writeFile(path("w/aac/.git"), "gitdir: " + app + "/.git/worktrees/app-wt\n");
    } else if (state == "DangerousPackedNameAfterTheBranches") {
      // git reads the line after the last branch to see that the branches end.
      git(odd, {"pack-refs", "--all"});
      const std::string id = git(odd, {"rev-parse", "main"});
      writeFile(odd + "/.git/packed-refs", "# pack-refs with: peeled fully-peeled sorted \n" + id +
                                               " refs/heads/main\n" + id + " refs/heads/side\n" + id +
                                               " refs/remotes/../../x\n");
    } else if (state == "OwnedByAnotherUser") {
      for (const auto& entry : fs::recursive_directory_iterator(odd)) ::lchown(entry.path().c_str(), 65534, 65534);
      ::lchown(odd.c_str(), 65534, 65534);
    } else {
      ASSERT_EQ(state, "Plain");
    }
  }

  // States of the requested repository "app" that its list reads from its
  // files: the remote's URLs and its tracked default branch.
  bool makeAppState(const std::string& state, const std::string& app) {
    const std::string tracking = app + "/.git/refs/remotes/origin/";
    if (state == "WorktreeOfTheRequestedRepositoryInAnotherWatchedFolder") {
      git(app, {"worktree", "add", "-q", "-b", "done-wt", path("v/app-done")});
      git(app, {"push", "-q", "-u", "origin", "done-wt"});
    } else if (state == "RemoteUrlRewrittenForPushing") {
      git(app, {"config", "url." + path("nowhere") + "/.pushInsteadOf", path("remotes")});
    } else if (state == "RemoteUrlRewrittenAlike") {
      git(app, {"config", "url." + path("remotes") + "/.insteadOf", path("remotes") + "/"});
    } else if (state == "RemotePushUrl") {
      git(app, {"config", "remote.origin.pushurl", path("remotes/odd.git")});
    } else if (state == "RemoteTwoUrls") {
      git(app, {"config", "--add", "remote.origin.url", path("remotes/odd.git")});
    } else if (state == "RemoteUrlEmpty") {
      git(app, {"config", "remote.origin.url", ""});
    } else if (state == "RemoteHeadPacked") {
      git(app, {"pack-refs", "--all"});
    } else if (state == "RemoteHeadMissing") {
      fs::remove(tracking + "HEAD");
    } else if (state == "RemoteHeadNotSymbolic") {
      writeFile(tracking + "HEAD", git(app, {"rev-parse", "HEAD"}) + "\n");
    } else if (state == "RemoteHeadOutsideTheRemote") {
      writeFile(tracking + "HEAD", "ref: refs/heads/main\n");
    } else if (state == "RemoteHeadNamingAMissingBranch") {
      writeFile(tracking + "HEAD", "ref: refs/remotes/origin/gone\n");
    } else if (state == "RemoteHeadALink") {
      fs::remove(tracking + "HEAD");
      fs::create_symlink("main", tracking + "HEAD");
    } else if (state == "RemoteHeadChain") {
      // The default branch checked out in a linked worktree, reached through
      // a second symbolic ref.
      git(app, {"checkout", "-q", "-b", "home"});
      git(app, {"worktree", "add", "-q", path("w/app-main"), "main"});
      writeFile(tracking + "HEAD", "ref: refs/remotes/origin/dev\n");
      writeFile(tracking + "dev", "ref: refs/remotes/origin/main\n");
    } else if (state == "RemoteBranchWithOddContent") {
      writeFile(tracking + "main", git(app, {"rev-parse", "HEAD"}) + " \n");
    } else {
      return false;
    }
    return true;
  }

  // The replies of a cleanup list and a refused action (or of a scan), with
  // the file reader on or forced off.
  std::string replies(bool readFiles, bool scan = false) {
    const std::string config = path("config.json");
    std::vector<std::vector<std::string>> requests = {
        {"cleanup-list", "--config", config, path("w/app"), "main"},
        {"rewrite", "--config", config, path("w/app"), "main"},
    };
    if (scan) requests = {{"scan", "--config", config}};
    std::string text;
    for (const std::vector<std::string>& args : requests) {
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
  const std::string app = path("w/app"), odd = path("w/odd");
  buildOnce(GetParam().linked ? "odd-linked" : "odd-alone", [&] {
    publishedRepository("app");
    git(app, {"branch", "done"});
    git(app, {"push", "-q", "-u", "origin", "done"});
    publishedRepository("odd");
    git(odd, {"branch", "side"});
    if (GetParam().linked) git(odd, {"worktree", "add", "-q", "-b", "linked", path("w/odd-linked")});
    fs::create_directories(path("v"));
    writeFile(path("config.json"), "{\"watched_folders\":[\"" + path("w") + "\",\"" + path("v") + "\"]}");
  });
  makeState(GetParam().name, odd);

  counter.reset();
  const std::string on = replies(true);
  const std::vector<testing::GitCall> onCalls = counter.calls();
  EXPECT_EQ(on, replies(false));
  EXPECT_EQ(replies(true, true), replies(false, true));
  if (std::string(GetParam().name) != "Plain" && std::string(GetParam().name) != "PlainAlone") return;
  EXPECT_EQ(on, "[{\"path\":\"" + app + "\",\"branch\":\"done\",\"name\":\"app\",\"files\":[],\"token\":\"\","
                "\"dirty\":false}]\n{\"error\":\"rewrite is disabled in safety settings\"}\n");
  for (const testing::GitCall& call : onCalls) {
    EXPECT_EQ(call.dir, app) << "a plain repository was asked through git: " << call.args;
    EXPECT_FALSE(call.args.starts_with("rev-parse --path-format=absolute") || call.args.starts_with("worktree list"))
        << "the requested repository's identity or worktrees were asked through git: " << call.args;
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
    {"SeparateGitFolder"},
    {"SeparateGitFolderWalkedThroughALinkedWorktreeFirst"},
    {"OwnedByAnotherUser", true},
    {"PlainAlone", false, false},
    {"BadConfigLineAlone", false, false},
    {"HeadGarbageAlone", false, false},
    {"UnknownExtensionAlone", false, false},
    {"CorruptPackedRefsAlone", false, false},
    {"BrokenLooseRefAlone", false, false},
    {"SymlinkedGitFolderAlone", false, false},
    {"SeparateGitFolderAlone", false, false},
    {"OwnedByAnotherUserAlone", true, false},
    {"WorktreeConfigLinkedToDevZeroAlone", false, false},
    {"FilterInConfig"},
    {"FilterInConfigAlone", false, false},
    {"SubmoduleWithAFilterAlone", false, false},
    {"LinkedWorktreeHeadGarbage"},
    {"LinkedWorktreeCommondirAbsolute"},
    {"LinkedWorktreeGitFileRelative"},
    {"LinkedWorktreeThroughALink"},
    {"LinkedWorktreeWorktreeConfigSetsAFilter"},
    {"LinkedWorktreeWalkedBeforeItsRepository"},
    {"NestedInTheRequestedRepository"},
    {"BrokenRepositoryNestedInTheRequestedOne", false, false},
    {"NestedInTheOther", false, false},
    {"GitFileNamingTheRequestedRepository", false, false},
    {"GitFileNamingTheOthersWorktree"},
    {"GitFileNamingAWorktreeOfTheRequestedRepository", false, false},
    {"WorktreeOfTheRequestedRepositoryInAnotherWatchedFolder", false, false},
    {"RemoteUrlRewrittenForPushing", false, false},
    {"RemoteUrlRewrittenAlike", false, false},
    {"RemotePushUrl", false, false},
    {"RemoteTwoUrls", false, false},
    {"RemoteUrlEmpty", false, false},
    {"RemoteHeadPacked", false, false},
    {"RemoteHeadMissing", false, false},
    {"RemoteHeadNotSymbolic", false, false},
    {"RemoteHeadOutsideTheRemote", false, false},
    {"RemoteHeadNamingAMissingBranch", false, false},
    {"RemoteHeadALink", false, false},
    {"RemoteBranchWithOddContent", false, false},
    {"RemoteHeadChain", false, false},
    {"DangerousPackedNameAfterTheBranches"},
    {"DangerousPackedNameAfterTheBranchesAlone", false, false},
};

INSTANTIATE_TEST_SUITE_P(States, OddRepositoryTest, ::testing::ValuesIn(kOddStates),
                         [](const ::testing::TestParamInfo<OddState>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane::engine
