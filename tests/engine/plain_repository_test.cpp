/*
 * Compares what PlainRepositoryReader takes straight from a repository's files with what git says
 * of the same repository, and checks that it declines where its reading could differ. The first
 * tests compare single readings: identity, worktree list, packed and loose refs. The next ones
 * vary the user's configuration files and environment, which can turn the whole reader off. The
 * last ones count git processes and compare complete engine replies with the reader on and off,
 * over many odd repository states. Git's own answer is the measure nearly throughout, so most
 * expectations follow the git that is installed.
 */
#include "engine/plain_repository.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>

#include "engine/canonical_path.h"
#include "engine/command.h"
#include "engine/repository_inspector.h"
#include "engine/worktree_list.h"
#include "tests/engine/golden_workspace.h"
#include "tests/engine/reader_verdict.h"
#include "tests/engine/ref_file_forms.h"

namespace orvane::engine {

// GoogleTest finds this through the namespace of ListedWorktree, so it has to stand outside the
// unnamed namespace below.
void PrintTo(const ListedWorktree& worktree, std::ostream* out) {
  *out << worktree.path << " HEAD " << worktree.head << " branch " << worktree.branchRef
       << (worktree.detached ? " detached" : "");
}

namespace {

namespace fs = std::filesystem;

// Puts the two sides of the comparison next to each other: reader for the files, askGit for git's
// commands.
class PlainRepositoryTest : public testing::GoldenWorkspace {
 protected:
  // Builds a new reader on each call, so that a test can rewrite a configuration file and ask
  // again at once.
  PlainRepositoryReader reader() const { return PlainRepositoryReader(environment()); }

  // What git itself says of the repository found at `folder`.
  PlainRepository askGit(const std::string& folder) {
    PlainRepository told;
    // The common directory is the same from the main worktree and from each linked one, so they
    // all share one identity.
    told.identity = canonical(git(folder, {"rev-parse", "--path-format=absolute", "--git-common-dir"})).value();
    // With -z git ends each field with a null byte and prints paths unquoted, whatever characters
    // they hold.
    told.listed = parseWorktreeList(git(folder, {"worktree", "list", "--porcelain", "-z"}));
    // The plain path list keeps the order of the full list, so the test checks the order of both.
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
  // Lies outside w/ and has no branch, so its entry must come from its own HEAD and be marked
  // detached.
  git(main, {"worktree", "add", "-q", "--detach", path("elsewhere/linked")});
  // The registration stays, and git goes on listing the worktree, so the reader must list it too.
  fs::remove_all(path("w/wt-gone"));
  git(main, {"pack-refs", "--all"});
  // Made after the packing, so this branch exists as a loose file while the earlier ones are in
  // packed-refs.
  git(main, {"branch", "loose"});
  // Heads from packed and loose refs, detached, and an unborn branch.
  git(path("w/wt-zeta"), {"checkout", "-q", "loose"});
  // Names a branch that has no ref at all, as in a repository before its first commit.
  writeFile(main + "/.git/worktrees/wt-alpha/HEAD", "ref: refs/heads/not-born-yet\n");
  // Starting from a linked worktree must give the same list as starting from the main one,
  // wherever the folder lies.
  for (const std::string& folder : {main, path("w/wt-Mid"), path("elsewhere/linked")}) {
    auto read = reader().read(folder);
    ASSERT_TRUE(read.ok()) << folder << ": " << read.error().message;
    const PlainRepository told = askGit(folder);
    EXPECT_EQ(read->identity, told.identity) << folder;
    EXPECT_EQ(read->worktrees, told.worktrees) << folder;
    EXPECT_EQ(read->listed, told.listed) << folder;
  }
}

// Each case replaces packed-refs with a handwritten text. The reader has to give git's list for
// the ordered file and decline the others, where the answer depends on how git searches the file.
TEST_F(PlainRepositoryTest, PackedRefsAreReadAsGitReadsThemOrNotAtAll) {
  const std::string main = publishedRepository("main");
  git(main, {"checkout", "-q", "-b", "side"});
  commit(main, "side.txt", "s\n", "Side work");
  git(main, {"checkout", "-q", "main"});
  git(main, {"branch", "a-first"});
  git(main, {"tag", "v1"});
  // Packing removes the loose files of these branches, so the packed-refs written below is the one
  // source for their commits.
  git(main, {"pack-refs", "--all"});
  const std::string head = git(main, {"rev-parse", "main"});
  const std::string side = git(main, {"rev-parse", "side"});
  // The word "sorted" lets git use a binary search instead of reading line by line, so the order
  // of the lines decides what it finds.
  const std::string sorted = "# pack-refs with: peeled fully-peeled sorted \n";
  const auto line = [](const std::string& id, const std::string& name) { return id + " " + name + "\n"; };
  const std::string remote = line(head, "refs/remotes/origin/main");
  struct Case {
    const char* what;
    std::string packed;
    // Whether the reader must answer; false means that it has to decline.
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
    auto read = reader().read(main);
    EXPECT_EQ(read.ok(), c.plain) << c.what << ": " << (read.ok() ? "read" : read.error().message);
    // A declined reading leaves nothing to compare, and git's own answer to those files hangs on
    // its search.
    if (read.ok()) {
      EXPECT_EQ(read->listed, askGit(main).listed) << c.what;
    }
  }
}

TEST_F(PlainRepositoryTest, ABranchFileIsTakenForTheCommitExactlyWhereGitTakesIt) {
  // "main" lists its worktrees, one on the branch "wt"; in "alone", the
  // identity read settles the branch list, which stops at the upstream of
  // "loc" (a mark of no branch) where git reads the branch, loose over packed.
  const std::string main = publishedRepository("main");
  // The new branch has only a loose file, the one rewritten for each form below.
  git(main, {"worktree", "add", "-q", "-b", "wt", path("w/main-wt")});
  const std::string alone = publishedRepository("alone");
  git(alone, {"branch", "loc"});
  // Gives loc a packed entry as well, so that the loose file written later covers it instead of
  // standing alone.
  git(alone, {"pack-refs", "--all"});
  git(alone, {"config", "branch.loc.remote", "."});
  // With this setting git's branch list fails as soon as it treats loc as a branch, which makes
  // visible whether it accepted the file.
  git(alone, {"config", "branch.loc.merge", "nope@{u}"});
  const std::string id = git(main, {"rev-parse", "main"});
  for (const testing::RefFileForm& form : testing::refFileForms()) {
    SCOPED_TRACE(form.name);
    // The same text goes into both repositories: here it tests the full reading, in the next line
    // the identity reading.
    writeFile(main + "/.git/refs/heads/wt", form.text(id));
    writeFile(alone + "/.git/refs/heads/loc", form.text(id));
    const auto read = reader().read(main);
    // The full reading must succeed for exactly the forms that git itself accepts.
    EXPECT_EQ(read.ok(), form.readByGit) << testing::readerSays(reader(), main);
    if (read) {
      EXPECT_EQ(read->listed, askGit(main).listed);
    }
    const Result<std::string> branches =
        runner.run(Deadline::after(kRunDeadline), alone, {"for-each-ref", kBranchesCheckedOutFormat, "refs/heads/"});
    // The sense is reversed here: a form that git accepts makes loc a real branch, and the list
    // then stops at its upstream; a form it passes over lets the list finish.
    EXPECT_EQ(branches.ok(), !form.readByGit) << "whether git's branch list passes over loc";
    // The identity reading has to fail in the same forms as git's list, or the engine would report
    // a repository for which git gives an error.
    EXPECT_EQ(reader().readIdentity(alone).ok(), branches.ok()) << "whether the identity read answers for alone";
  }
}

// The reader stands in for git, so it must be off wherever the configuration would make git stop
// or work differently, and stay on for entries that do not matter to it.
TEST_F(PlainRepositoryTest, TheUsersConfigurationOrEnvironmentCanTurnTheReaderOff) {
  const std::string gitconfig = home + "/.gitconfig";
  const std::string kept = git(root, {"config", "--global", "--list"});
  // The fixture's own configuration must be accepted first; otherwise the refusals below would
  // prove nothing.
  ASSERT_TRUE(reader().enabled()) << testing::readerRefusal(reader());
  struct Case {
    const char* what;
    std::string file;
    // Whether the reader must still be on with this text as the whole of ~/.gitconfig.
    bool enabled;
  };
  const Case cases[] = {
      {"worktrees sorted without case", "[core]\n\tignorecase = true\n", false},
      {"a section git does not read", "[somethingelse]\n\tk\n", true},
      {"an included file with a value git stops at", "[includeIf \"gitdir:/nowhere/\"]\n\tpath = extra\n", false},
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
  // The includeIf case names this file under a condition that no repository here meets, and still
  // expects the reader to be off: the included text counts whether or not the condition holds.
  writeFile(home + "/extra", "[core]\n\tabbrev = bogus\n");
  writeFile(home + "/plain-extra", "[alias]\n\tst = status\n");
  for (const Case& c : cases) {
    // Replaces the whole file, so no case sees the entries of the one before. Relative include
    // paths start from the home folder, where both extra files lie.
    writeFile(gitconfig, c.file);
    EXPECT_EQ(reader().enabled(), c.enabled) << c.what << ": " << testing::readerRefusal(reader());
  }
  // Emptied, so that the refusals from here on come from the environment alone.
  writeFile(gitconfig, "");
  std::vector<std::string> env = environment();
  // Announces a configuration entry passed through variables instead of a file.
  env.push_back("GIT_CONFIG_COUNT=1");
  EXPECT_FALSE(PlainRepositoryReader(env).enabled());
  // Of git's variables, none that change where git finds its configuration,
  // repositories, refs and objects, and no relative configuration file.
  for (const auto& [variable, enabled] : std::vector<std::pair<std::string, bool>>{
           {"GIT_TERMINAL_PROMPT=1", true}, {"GIT_DIR=/elsewhere", true}, {"GIT_EDITOR=vi", true},
           {"GIT_AUTHOR_NAME=Dev", true}, {"GIT_SSH_VARIANT=ssh", true}, {"GIT_NOT_READ_BY_GIT=1", true},
           {"GIT_CONFIG_GLOBAL=" + gitconfig, true}, {"GIT_CONFIG_GLOBAL=.gitconfig", false},
           {"GIT_CONFIG_SYSTEM=gitconfig", false}, {"GIT_CONFIG=" + gitconfig, false},
           {"GIT_CONFIG_PARAMETERS='core.abbrev'='bogus'", false}, {"GIT_SHALLOW_FILE=/x", false},
           {"GIT_REPLACE_REF_BASE=refs/x/", false}, {"GIT_TEST_ANYTHING=1", false},
           {"GIT_DISCOVERY_ACROSS_FILESYSTEM=1", false}, {"GIT_INTERNAL_SUPER_PREFIX=x/", false},
           {"GIT_TRACE2_EVENT=/tmp/x", false}, {"HOME=home", false}, {"XDG_CONFIG_HOME=xdg", false},
           {"XDG_CONFIG_HOME=", true}}) {
    // Starts from the fixture's environment each time, so one variable's effect does not carry
    // over to the next.
    env = environment();
    env.push_back(variable);
    EXPECT_EQ(PlainRepositoryReader(env).enabled(), enabled) << variable;
  }
}

// git reads the system's file ($GIT_CONFIG_SYSTEM, unless GIT_CONFIG_NOSYSTEM
// is set), $XDG_CONFIG_HOME/git/config, or $HOME/.config/git/config when
// that is unset or empty, and $HOME/.gitconfig: a value git stops at turns
// the reader off exactly where git reads its file.
TEST_F(PlainRepositoryTest, TheUsersFilesAreTheOnesGitReads) {
  // Any working repository will do: git is started in it just to see whether it accepts the
  // configuration.
  const std::string repo = publishedRepository("main");
  const std::string gitconfig = home + "/.gitconfig", xdg = path("xdg"), system = path("etc/gitconfig");
  // The first entry has no "=" and so unsets the variable that keeps git from its system file; the
  // second sends git to a file of the test instead of the machine's own.
  const std::vector<std::string> systemFile = {"GIT_CONFIG_NOSYSTEM", "GIT_CONFIG_SYSTEM=" + system};
  // Put back after each case that writes to this file, as the later cases need the fixture's
  // settings.
  const std::string kept = testing::readFile(gitconfig);
  struct Case {
    const char* what;
    std::vector<std::string> changes;  // "NAME=value", or "NAME" to unset it
    std::string file;
    // Cases that give no text of their own get this one, so they test solely whether the file is
    // read.
    std::string text = "[core]\n\tabbrev = bogus\n";  // what git stops at
  };
  const Case cases[] = {
      {"the home folder's", {}, gitconfig},
      {"the home folder's XDG file", {"XDG_CONFIG_HOME"}, home + "/.config/git/config"},
      {"the home folder's XDG file, XDG_CONFIG_HOME empty", {"XDG_CONFIG_HOME="}, home + "/.config/git/config"},
      {"the home folder's XDG file, XDG_CONFIG_HOME elsewhere", {"XDG_CONFIG_HOME=" + xdg},
       home + "/.config/git/config"},
      {"the XDG folder's", {"XDG_CONFIG_HOME=" + xdg}, xdg + "/git/config"},
      {"the XDG folder's, no home", {"HOME", "XDG_CONFIG_HOME=" + xdg}, xdg + "/git/config"},
      {"the home folder's, no home", {"HOME", "XDG_CONFIG_HOME=" + xdg}, gitconfig},
      {"a path in the home folder, no home", {"HOME", "XDG_CONFIG_HOME=" + xdg}, xdg + "/git/config",
       "[core]\n\texcludesFile = ~/.gitignore\n"},
      {"the system's", systemFile, system},
      {"a path in the home folder, in the system's", systemFile, system, "[core]\n\texcludesFile = ~/.gitignore\n"},
      {"an include from the home folder, in the system's", systemFile, system, "[include]\n\tpath = ~/.gitconfig\n"},
      {"a path in the home folder, in the system's, no home",
       {"HOME", "GIT_CONFIG_NOSYSTEM", "GIT_CONFIG_SYSTEM=" + system}, system,
       "[core]\n\texcludesFile = ~/.gitignore\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> env = environment();
    for (const std::string& change : c.changes) {
      // Without "=" find returns npos and the whole entry is the name, as for "HOME".
      // "XDG_CONFIG_HOME=" gives the name with an empty value, which is a different case from
      // unset.
      const std::string name = change.substr(0, change.find('='));
      // The old entry goes first, so that the environment never names one variable twice.
      std::erase_if(env, [&](const std::string& entry) { return entry.starts_with(name + "="); });
      if (change.find('=') != std::string::npos) env.push_back(change);
    }
    // The home file keeps the fixture's settings in front; the other files hold the case's text
    // alone.
    writeFile(c.file, (c.file == gitconfig ? kept : "") + c.text);
    // rev-parse without arguments does nothing beyond git's start-up, so its success tells whether
    // git accepted the files it read.
    const bool gitStarts = ProcessGitRunner(env).run(Deadline::after(kRunDeadline), repo, {"rev-parse"}).ok();
    const PlainRepositoryReader reader(env);
    // The expectation comes from git's own start, not from the table, so each case also holds
    // where git skips the file.
    EXPECT_EQ(reader.enabled(), gitStarts) << c.what << ": " << testing::readerRefusal(reader);
    // Clears the text again, or a file that a later case's git also reads would spoil that result.
    writeFile(c.file, c.file == gitconfig ? kept : "");
  }
}

// Users keep their files in a folder of dotfiles and link them into the
// home folder: git reads them through the link, includes relative to the
// link's folder, and so does the reader; a link to a FIFO it refuses without
// waiting on it.
TEST_F(PlainRepositoryTest, TheUsersFilesAreReadThroughLinks) {
  const std::string repo = publishedRepository("main");
  const std::string gitconfig = home + "/.gitconfig";
  const std::string kept = testing::readFile(gitconfig);
  // The local file is named without a folder and is written into the home folder, not into
  // dotfiles, which tells the two ways of resolving the path apart.
  writeFile(home + "/dotfiles/gitconfig", kept + "[include]\n\tpath = .gitconfig.local\n");
  // A link cannot be created where a file still stands.
  fs::remove(gitconfig);
  fs::create_symlink(home + "/dotfiles/gitconfig", gitconfig);
  // The first text is accepted and the second makes git stop. The second proves that the included
  // file was really read through the link.
  for (const char* local : {"[alias]\n\tst = status\n", "[core]\n\tabbrev = bogus\n"}) {
    writeFile(home + "/.gitconfig.local", local);
    const bool gitStarts = runner.run(Deadline::after(kRunDeadline), repo, {"rev-parse"}).ok();
    EXPECT_EQ(reader().enabled(), gitStarts) << local << testing::readerRefusal(reader());
    // A reader that is off must decline every repository, even a plain one like this.
    EXPECT_EQ(reader().read(repo).ok(), gitStarts) << local;
  }
  fs::remove(home + "/.gitconfig.local");
  // Nothing ever writes to this FIFO, so an ordinary opening for reading would hang the test
  // instead of failing it.
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  fs::create_symlink(path("fifo"), home + "/.gitconfig.local");
  EXPECT_FALSE(reader().enabled());
}

// What git was asked, by command, from the start of its arguments.
std::map<std::string, int> callsByKind(const std::vector<testing::GitCall>& calls) {
  // A kind that was never asked has no entry, which is why the tests below use count before at.
  std::map<std::string, int> kinds;
  for (const testing::GitCall& call : calls) {
    // The first option is part of some kinds, so that the two uses of for-each-ref are counted
    // apart. A call that matches no kind is left out here and shows up only in the counter's
    // total.
    for (const char* kind : {"rev-parse --path-format=absolute --git-common-dir", "worktree list", "for-each-ref --format",
                             "status", "log", "config -z", "remote get-url --all", "symbolic-ref",
                             "for-each-ref --no-merged", "merge-base"}) {
      if (call.args.starts_with(kind)) ++kinds[kind];
    }
  }
  return kinds;
}

// Pins how many git processes the engine may start when the files answer the rest. A change that
// makes the reader decline a plain repository fails here even though the replies stay right.
TEST_F(PlainRepositoryTest, PlainRepositoriesCostGitOnlyWhatTheirFilesCannotTell) {
  // app: "done" merged and pushed, "done-wt" the same in a linked worktree,
  // "review" pushed but not merged, "feature" with a commit to push; lib: in sync.
  const std::string app = publishedRepository("app");
  git(app, {"checkout", "-q", "-b", "review"});
  commit(app, "r.txt", "r\n", "Review");
  git(app, {"push", "-q", "-u", "origin", "review"});
  git(app, {"checkout", "-q", "main"});
  // Starts at main's commit and gets none of its own, so it counts as merged.
  git(app, {"branch", "done"});
  git(app, {"worktree", "add", "-q", "-b", "done-wt", path("w/app-done")});
  git(app, {"push", "-q", "-u", "origin", "done", "done-wt"});
  git(app, {"checkout", "-q", "-b", "feature"});
  git(app, {"push", "-q", "-u", "origin", "feature"});
  // Committed after the push, which leaves feature one commit ahead of its upstream and gives the
  // scan its single log.
  commit(app, "f.txt", "f\n", "Feature");
  publishedRepository("lib");
  writeFile(path("config.json"), "{\"watched_folders\":[\"" + path("w") + "\"]}");

  // The scan: a branch list per repository, a status per worktree, a log per branch with commits to push.
  counter.reset();
  const std::string scanned = reply({"scan", "--config", path("config.json")});
  // Two repositories give two branch lists, the worktrees app, app-done and lib give three
  // statuses, and feature gives one log.
  EXPECT_EQ(callsByKind(counter.calls()),
            (std::map<std::string, int>{{"for-each-ref --format", 2}, {"status", 3}, {"log", 1}}));
  // 2 + 3 + 1: the total also rules out calls of a kind that callsByKind does not know.
  EXPECT_EQ(counter.count(), 6u);
  // The saving must not change the reply: asking git about everything gives the same text.
  EXPECT_EQ(scanned, reply({"scan", "--config", path("config.json")}, false));

  // The list: neither identity nor worktrees nor the commits of "feature",
  // nor the remote's URLs and tracked default branch, which the files give,
  // one list of the branches not merged for "review", the answers of one
  // configuration once for both worktrees, and a status for the linked
  // worktree only: the main worktree is never offered.
  counter.reset();
  // Asked with feature as the branch, which is the one checked out in the main worktree.
  const std::string listed = reply({"cleanup-list", "--config", path("config.json"), app, "feature"});
  const std::map<std::string, int> kinds = callsByKind(counter.calls());
  for (const char* asked : {"rev-parse --path-format=absolute --git-common-dir", "worktree list", "log", "merge-base",
                            "remote get-url --all", "symbolic-ref"}) {
    EXPECT_EQ(kinds.count(asked), 0u) << asked;
  }
  for (const char* once : {"config -z", "for-each-ref --no-merged"}) {
    // Looks before it reads, since at throws for a kind without an entry; a missing kind counts as
    // 0 and fails the check.
    EXPECT_EQ(kinds.count(once) ? kinds.at(once) : 0, 1) << once;
  }
  for (const testing::GitCall& call : counter.calls()) {
    // The folder is compared as well, because a status of the linked worktree is expected.
    EXPECT_FALSE(call.args.starts_with("status") && call.dir == app) << "the main worktree's status: " << call.args;
  }
  EXPECT_EQ(listed, reply({"cleanup-list", "--config", path("config.json"), app, "feature"}, false));
  // Without these two lines the checks above would also pass for an empty list.
  EXPECT_NE(listed.find("\"branch\":\"done\""), std::string::npos) << listed;
  EXPECT_NE(listed.find("\"branch\":\"done-wt\""), std::string::npos) << listed;
}

// The entries real users keep in their files, few of which git's start-up or
// the commands the reader stands in for read: third-party sections and
// colour slots, settings of commands the engine never runs, a value continued
// on the next line, the older header form, a misspelt key, includes and URL
// rewrites. With such a file (and the author exported in the shell), a
// cleanup list costs git no more than with the test's own small file.
TEST_F(PlainRepositoryTest, AUsualUsersFileCostsAListNoMoreGitThanASmallOne) {
  const std::string app = publishedRepository("app");
  git(app, {"branch", "done"});
  git(app, {"worktree", "add", "-q", "-b", "done-wt", path("w/app-done")});
  git(app, {"push", "-q", "-u", "origin", "done", "done-wt"});
  publishedRepository("lib");
  publishedRepository("tools");
  writeFile(path("config.json"), "{\"watched_folders\":[\"" + path("w") + "\"]}");
  // Built on the counter's environment, so that the git processes of these replies are counted.
  std::vector<std::string> env = counter.environment();
  env.push_back("GIT_AUTHOR_NAME=Dev");
  const std::vector<std::string> list = {"cleanup-list", "--config", path("config.json"), app, "main"};
  counter.reset();
  const std::string small = reply(list, true, env);
  // Taken before the larger file is written. Later counts are compared with this one and not with
  // a fixed number, so the test measures the file's cost alone.
  const std::size_t smallCount = counter.count();

  const std::string kept = testing::readFile(home + "/.gitconfig");
  // Reached through the hasconfig include in the large file.
  writeFile(home + "/.gitconfig-github", "[user]\n\temail = dev@github.invalid\n");
  // The fixture's settings stay in front. The last include names a file this test never makes,
  // which git passes over.
  writeFile(home + "/.gitconfig",
            kept +
                "[core]\n\teditor = code --wait\n\tpager = delta\n\texcludesFile = ~/.gitignore_global\n"
                "\tautocrlf = input\n\tautoctrl = false\n\twhitespace = trailing-space,space-before-tab\n"
                "[alias]\n\tst = status -sb\n\tlg = log --graph --pretty=format:'%h %s' \\\n\t\t--abbrev-commit\n"
                "[interactive]\n\tdiffFilter = delta --color-only\n"
                "[delta]\n\tnavigate = true\n\tside-by-side\n[color \"diff-highlight\"]\n\toldNormal = red bold\n"
                "[github]\n\tuser = dev\n[ghq]\n\troot = ~/src\n[hub]\n\tprotocol = https\n"
                "[tig]\n\tmain-view-id-display = yes\n[gitreview]\n\tremote = origin\n"
                "[diff-so-fancy]\n\tfirst-run = false\n[apply]\n\twhitespace = nowarn\n"
                "[pretty]\n\tshort = format:%h %s\n[column]\n\tui = auto\n[fetch]\n\tall = true\n\tprune = true\n"
                "[rerere]\n\tenabled = true\n[merge]\n\tconflictstyle = zdiff3\n[grep]\n\tlineNumber = true\n"
                "[gui]\n\tfontui = -family Sans\n[guitool \"Rebase\"]\n\tcmd = git rebase -i $REVISION\n\tneedsfile\n"
                "[blame]\n\tdate = relative\n[checkout]\n\tdefaultRemote = origin\n[clean]\n\trequireForce = false\n"
                "[sendemail]\n\tsmtpserver = smtp.example.com\n[http \"https://example.com\"]\n\tsslVerify = false\n"
                "[rebase]\n\tautosquash = true\n\tupdateRefs = true\n[stash]\n\tshowPatch = true\n"
                "[format]\n\tpretty = oneline\n[gpg \"ssh\"]\n\tallowedSignersFile = ~/.ssh/allowed_signers\n"
                "[url \"git@github.com:\"]\n\tpushInsteadOf = https://github.com/\n"
                "[url \"https://github.com/\"]\n\tinsteadOf = gh:\n[branch.Master]\n\trebase = true\n"
                "[includeIf \"hasconfig:remote.*.url:https://github.com/**\"]\n\tpath = ~/.gitconfig-github\n"
                "[include]\n\tpath = ~/.gitconfig.local\n");
  const PlainRepositoryReader reader(env);
  // Checked before counting: with the reader off, the counts below would differ without telling
  // why.
  ASSERT_TRUE(reader.enabled()) << testing::readerRefusal(reader);
  counter.reset();
  // None of these settings may show in the reply, which must equal the one with the small file.
  EXPECT_EQ(reply(list, true, env), small);
  EXPECT_EQ(counter.count(), smallCount) << "git processes of the list with the usual file";
  // Git with the same file has to agree too, so the equality is not just the reader overlooking an
  // entry.
  EXPECT_EQ(reply(list, false, env), small);

  // A system file that names paths in the home folder costs no more either.
  writeFile(path("etc/gitconfig"), "[core]\n\texcludesFile = ~/.gitignore\n[include]\n\tpath = ~/.gitconfig.local\n");
  // Removes exactly this entry; while it is set, git does not read the system file named next.
  std::erase(env, "GIT_CONFIG_NOSYSTEM=1");
  env.push_back("GIT_CONFIG_SYSTEM=" + path("etc/gitconfig"));
  EXPECT_TRUE(PlainRepositoryReader(env).enabled()) << testing::readerRefusal(PlainRepositoryReader(env));
  counter.reset();
  // The large home file is still in place, so the system file comes on top of it.
  EXPECT_EQ(reply(list, true, env), small);
  EXPECT_EQ(counter.count(), smallCount) << "git processes of the list with the system file";
  EXPECT_EQ(reply(list, false, env), small);
}

// One odd state of the other repository "odd", made from a plain clone with
// a branch and a linked worktree, or of the requested repository "app", or of
// folders beside them. Without its linked worktree "odd" is settled by the
// cheap identity read of the list's walk; v/ is watched too, and empty.
struct OddState {
  // Chooses the branch in makeState and becomes part of the test's name; the ending "Alone" is cut
  // off first.
  const char* name;
  bool asRoot = false;    // needs the superuser to give files away
  bool linked = true;     // "odd" keeps its linked worktree
  bool readsOdd = true;   // whether the file reader reads "odd" in that state
  bool readsApp = true;   // and the requested repository
  bool asksUrls = false;  // whether the list asks git for the URLs of the requested repository's remote
};

// Test output then shows the state's name instead of the raw bytes of the struct.
void PrintTo(const OddState& state, std::ostream* out) { *out << state.name; }

// Runs one test per OddState. makeState and makeAppState turn a name into files on disk; replies
// runs the engine over the result.
class OddRepositoryTest : public PlainRepositoryTest, public ::testing::WithParamInterface<OddState> {
 protected:
  // Adds to the end, so that a configuration stays complete and differs from git's own by the
  // added text alone.
  void append(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::app) << text; }

  // Turns the plain build into the named state. Names for "app" are tried first; a name that
  // neither chain knows fails at the end, so a misspelt table entry cannot pass as a plain
  // repository.
  void makeState(std::string state, const std::string& odd) {
    // "Alone" has five letters: "BadConfigLineAlone" becomes "BadConfigLine" and "PlainAlone"
    // becomes "Plain". The parameter is a copy for this reason.
    if (state.ends_with("Alone")) state.resize(state.size() - 5);  // the same state of "odd" without its linked worktree
    const std::string config = odd + "/.git/config";
    const std::string app = path("w/app");
    if (makeAppState(state, app)) return;
    if (state == "GitFilePointingNowhere") {
      // The folder has to go before a file can take the name .git.
      fs::remove_all(odd + "/.git");
      writeFile(odd + "/.git", "gitdir: /nowhere/at/all\n");
    } else if (state == "HeadMissing") {
      fs::remove(odd + "/.git/HEAD");
    } else if (state == "HeadGarbage") {
      writeFile(odd + "/.git/HEAD", "garbage\n");
    } else if (state == "BadConfigLine") {
      // The section header is never closed, so git cannot parse the file.
      append(config, "[core\n");
    } else if (state == "BadBooleanInCore") {
      append(config, "[core]\n\tfilemode = maybe\n");
    } else if (state == "UnknownExtension") {
      // From format version 1 on, git refuses a repository with an extension it does not know.
      append(config, "[core]\n\trepositoryformatversion = 1\n[extensions]\n\tnosuchthing = on\n");
    } else if (state == "Include") {
      // The doubtful value sits in the included file, so reading .git/config alone would not show
      // it.
      writeFile(odd + "/.git/extra", "[remote \"origin\"]\n\tmirror = maybe\n");
      append(config, "[include]\n\tpath = extra\n");
    } else if (state == "BadRefspec") {
      append(config, "[remote \"origin\"]\n\tfetch = bad::refspec\n");
    } else if (state == "CorruptPackedRefs") {
      // Packing first makes sure there is a real file with good lines for the garbage to follow.
      git(odd, {"pack-refs", "--all"});
      append(odd + "/.git/packed-refs", "garbage\n");
    } else if (state == "BrokenLooseRef") {
      writeFile(odd + "/.git/refs/heads/broken", "junk\n");
    } else if (state == "RegisteredWorktreeGone") {
      // Only the folder goes; git still has the worktree registered and lists it.
      fs::remove_all(path("w/odd-linked"));
    } else if (state == "LinkedWorktreeOfAnUnwatchedRepository") {
      // The repository lies outside the watched folders, so a scan can reach it only through its
      // worktree in w/.
      const std::string outer = makeClone(path("remotes/odd.git"), "elsewhere/outer");
      git(outer, {"worktree", "add", "-q", "-b", "outer-linked", path("w/outer-linked")});
    } else if (state == "BareFoundThroughItsWorktree") {
      // A bare repository has no .git folder of its own to find; the worktree added next leads to
      // it.
      git(root, {"clone", "-q", "--bare", path("remotes/odd.git"), path("w/odd-bare.git")});
      git(path("w/odd-bare.git"), {"worktree", "add", "-q", "-b", "bare-wt", path("w/odd-bare-wt"), "main"});
    } else if (state == "InsideAnotherRepositorysIgnoredFolder") {
      // The outer repository ignores tmp/, so git's status there says nothing of the repository
      // inside it.
      writeFile(odd + "/.gitignore", "tmp/\n");
      makeRepo("w/odd/tmp/inner");
    } else if (state == "SymlinkedGitFolder") {
      fs::rename(odd + "/.git", path("elsewhere-odd.git"));
      fs::create_directory_symlink(path("elsewhere-odd.git"), odd + "/.git");
    } else if (state == "SeparateGitFolder" || state == "SeparateGitFolderWalkedThroughALinkedWorktreeFirst") {
      fs::rename(odd + "/.git", path("elsewhere-odd.git"));
      writeFile(odd + "/.git", "gitdir: " + path("elsewhere-odd.git") + "\n");
      // The linked worktree's .git file still names the old place; repair writes the new one into
      // it. Without a linked worktree there is nothing to rewrite.
      git(odd, {"worktree", "repair"});
      // "aae-early" sorts before "odd", so a walk in name order meets the linked worktree before
      // its repository.
      if (state != "SeparateGitFolder") git(odd, {"worktree", "add", "-q", "-b", "early", path("w/aae-early")});
    } else if (state == "WorktreeConfigLinkedToDevZero") {
      // Git reads config.worktree just when extensions.worktreeConfig is on, which it is not here;
      // the reader is expected to answer for odd.
      fs::create_symlink("/dev/zero", odd + "/.git/config.worktree");
    } else if (state == "FilterInConfig") {
      append(config, "[filter \"lfs\"]\n\tclean = cat\n");
    } else if (state == "SubmoduleWithAFilter") {
      // The folder has the shape git gives a submodule's git directory, with a filter in a
      // configuration other than odd's own.
      fs::create_directories(odd + "/.git/modules/sub");
      writeFile(odd + "/.git/modules/sub/HEAD", "ref: refs/heads/main\n");
      writeFile(odd + "/.git/modules/sub/config", "[filter \"x\"]\n\tsmudge = cat\n");
    } else if (state == "LinkedWorktreeHeadGarbage") {
      writeFile(odd + "/.git/worktrees/odd-linked/HEAD", "garbage\n");
    } else if (state == "LinkedWorktreeCommondirAbsolute") {
      // Git writes the relative "../.." here. The absolute path leads to the same place, but the
      // reader is expected to decline it.
      writeFile(odd + "/.git/worktrees/odd-linked/commondir", odd + "/.git\n");
    } else if (state == "LinkedWorktreeGitFileRelative") {
      // Relative to the worktree's folder, where git writes an absolute path by default.
      writeFile(path("w/odd-linked/.git"), "gitdir: ../odd/.git/worktrees/odd-linked\n");
    } else if (state == "LinkedWorktreeThroughALink") {
      fs::create_directory_symlink(odd, path("elsewhere-odd"));
      // The registration is reached under a second name of odd, so paths compared as text would
      // not match.
      writeFile(path("w/odd-linked/.git"), "gitdir: " + path("elsewhere-odd") + "/.git/worktrees/odd-linked\n");
    } else if (state == "LinkedWorktreeWorktreeConfigSetsAFilter") {
      // This switch is what makes git read the config.worktree written next.
      git(odd, {"config", "extensions.worktreeConfig", "true"});
      writeFile(odd + "/.git/worktrees/odd-linked/config.worktree", "[filter \"x\"]\n\tclean = cat\n");
    } else if (state == "LinkedWorktreeWalkedBeforeItsRepository") {
      // Named to sort before "odd", with the repository itself left where it was.
      git(odd, {"worktree", "add", "-q", "-b", "early", path("w/aad-early")});
    } else if (state == "NestedInTheRequestedRepository") {
      makeRepo("w/app/nested");
    } else if (state == "BrokenRepositoryNestedInTheRequestedOne") {
      makeRepo("w/app/nested");
      append(path("w/app/nested/.git/config"), "[core\n");
    } else if (state == "NestedInTheOther") {
      makeRepo("w/odd/nested");
    } else if (state == "GitFileNamingTheRequestedRepository") {
      // A plain folder that passes for app's worktree without being registered, and sorts before
      // it.
      writeFile(path("w/aaa/.git"), "gitdir: " + app + "/.git\n");
    } else if (state == "GitFileNamingTheOthersWorktree") {
      writeFile(path("w/aab/.git"), "gitdir: " + odd + "/.git/worktrees/odd-linked\n");
    } else if (state == "GitFileNamingAWorktreeOfTheRequestedRepository") {
      // The real worktree lies outside the watched folders; the folder in w/ only borrows its
      // registration.
      git(app, {"worktree", "add", "-q", "-b", "app-wt", path("elsewhere/app-wt")});
      writeFile(path("w/aac/.git"), "gitdir: " + app + "/.git/worktrees/app-wt\n");
    } else if (state == "DangerousPackedNameAfterTheBranches") {
      // git reads the line after the last branch to see that the branches end.
      git(odd, {"pack-refs", "--all"});
      // Each name is given the same existing commit, so nothing but the last name is out of order
      // in this file.
      const std::string id = git(odd, {"rev-parse", "main"});
      writeFile(odd + "/.git/packed-refs", "# pack-refs with: peeled fully-peeled sorted \n" + id +
                                               " refs/heads/main\n" + id + " refs/heads/side\n" + id +
                                               " refs/remotes/../../x\n");
    } else if (state == "OwnedByAnotherUser") {
      // Changes links themselves and not their targets. The iterator does not return odd itself,
      // which the next line adds.
      for (const auto& entry : fs::recursive_directory_iterator(odd)) ::lchown(entry.path().c_str(), 65534, 65534);
      ::lchown(odd.c_str(), 65534, 65534);
    } else {
      // Only the unchanged repository may get here.
      ASSERT_EQ(state, "Plain");
    }
  }

  // States of the requested repository "app" that its list reads from its
  // files: the remote's URLs and its tracked default branch.
  bool makeAppState(const std::string& state, const std::string& app) {
    // The remote's tracking refs as loose files, which most states below rewrite in place.
    const std::string tracking = app + "/.git/refs/remotes/origin/";
    if (state == "WorktreeOfTheRequestedRepositoryInAnotherWatchedFolder") {
      // v/ is the second watched folder, so the worktree and its repository are found in separate
      // walks.
      git(app, {"worktree", "add", "-q", "-b", "done-wt", path("v/app-done")});
      git(app, {"push", "-q", "-u", "origin", "done-wt"});
    } else if (state == "RemoteUrlRewrittenForPushing") {
      // Rewrites the push address alone; fetching still uses the remote's real one.
      git(app, {"config", "url." + path("nowhere") + "/.pushInsteadOf", path("remotes")});
    } else if (state == "RemoteUrlRewrittenAlike") {
      // The prefix is replaced by itself: a rewrite rule is there, but the address stays the same.
      git(app, {"config", "url." + path("remotes") + "/.insteadOf", path("remotes") + "/"});
    } else if (state == "RemotePushUrl") {
      git(app, {"config", "remote.origin.pushurl", path("remotes/odd.git")});
    } else if (state == "RemoteTwoUrls") {
      // --add keeps the first address, so the remote then has two.
      git(app, {"config", "--add", "remote.origin.url", path("remotes/odd.git")});
    } else if (state == "RemoteUrlEmpty") {
      git(app, {"config", "remote.origin.url", ""});
    } else if (state == "RemoteHeadPacked") {
      // main moves into packed-refs, while the symbolic HEAD stays a loose file, so following it
      // needs both places.
      git(app, {"pack-refs", "--all"});
    } else if (state == "RemoteHeadMissing") {
      fs::remove(tracking + "HEAD");
    } else if (state == "RemoteHeadNotSymbolic") {
      // Holds a commit's hash where a "ref:" line is usual, so it names no default branch.
      writeFile(tracking + "HEAD", git(app, {"rev-parse", "HEAD"}) + "\n");
    } else if (state == "RemoteHeadOutsideTheRemote") {
      // Points at the local main, not at a branch under refs/remotes/origin/.
      writeFile(tracking + "HEAD", "ref: refs/heads/main\n");
    } else if (state == "RemoteHeadNamingAMissingBranch") {
      writeFile(tracking + "HEAD", "ref: refs/remotes/origin/gone\n");
    } else if (state == "RemoteHeadALink") {
      fs::remove(tracking + "HEAD");
      // The older way to make a symbolic ref: a link whose relative target is the file main beside
      // it.
      fs::create_symlink("main", tracking + "HEAD");
    } else if (state == "RemoteHeadChain") {
      // The default branch checked out in a linked worktree, reached through
      // a second symbolic ref.
      git(app, {"checkout", "-q", "-b", "home"});
      // main can be checked out here because the line before moved app itself to home; git refuses
      // one branch in two worktrees.
      git(app, {"worktree", "add", "-q", path("w/app-main"), "main"});
      writeFile(tracking + "HEAD", "ref: refs/remotes/origin/dev\n");
      // HEAD leads to dev and dev to main, so stopping after one step would give dev as the
      // default branch.
      writeFile(tracking + "dev", "ref: refs/remotes/origin/main\n");
    } else if (state == "RemoteBranchWithOddContent") {
      // A blank stands between the hash and the end of the line.
      writeFile(tracking + "main", git(app, {"rev-parse", "HEAD"}) + " \n");
    } else {
      // Tells makeState that the name is not one of app's and that its own chain has to handle it.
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
    // Replaces the two requests, so a call covers either the list and the action or the scan.
    if (scan) requests = {{"scan", "--config", config}};
    std::string text;
    for (const std::vector<std::string>& args : requests) {
      // A runner for each request, declared before the seams that point to it so that it outlives
      // the call. Its environment is the counter's, which makes every git process of the request
      // count.
      ProcessGitRunner engineRunner(counter.environment());
      StringOutput out;
      RunSeams seams{counter.environment(), &engineRunner};
      // The one difference between the two runs that the test compares.
      seams.readRepositoryFiles = readFiles;
      execute(args, out, seams);
      // Keeps the outputs in request order, which the exact text expected for the plain state
      // relies on.
      text += out.text;
    }
    return text;
  }
};

// The rule for all states: reading files may save git processes but may not change a reply, be it
// a list, a refusal or an error. The table also fixes whether each repository is read, so a reader
// that simply declined everything would fail.
TEST_P(OddRepositoryTest, RepliesAreTheSameWithTheFileReaderOnAndOff) {
  if (GetParam().asRoot && ::geteuid() != 0) GTEST_SKIP() << "only the superuser can give files away";
  const std::string app = path("w/app"), odd = path("w/odd");
  // The two layouts are built under separate names, since one has the linked worktree and the
  // other does not.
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
  // Applied after the build and outside it, so that the shared build stays free of any state.
  makeState(GetParam().name, odd);
  const PlainRepositoryReader reader(counter.environment());
  // A reader that is off would make every comparison below one of git with itself.
  ASSERT_TRUE(reader.enabled()) << testing::readerRefusal(reader);
  EXPECT_EQ(reader.read(odd).ok(), GetParam().readsOdd) << "odd: " << testing::readerSays(reader, odd);
  EXPECT_EQ(reader.read(app).ok(), GetParam().readsApp) << "app: " << testing::readerSays(reader, app);

  counter.reset();
  const std::string on = replies(true);
  // Taken before the run without the reader, which adds its own calls to the same counter.
  const std::vector<testing::GitCall> onCalls = counter.calls();
  EXPECT_EQ(on, replies(false));
  const bool askedUrls = std::any_of(onCalls.begin(), onCalls.end(), [](const testing::GitCall& call) {
    return call.args.starts_with("remote get-url");
  });
  EXPECT_EQ(askedUrls, GetParam().asksUrls) << "whether git was asked for the remote's URLs";
  // The scan is compared apart, as it walks and reports odd itself while the list is about app.
  EXPECT_EQ(replies(true, true), replies(false, true));
  // The exact reply and the limits on git calls below hold for the two plain states; the others
  // end here.
  if (std::string(GetParam().name) != "Plain" && std::string(GetParam().name) != "PlainAlone") return;
  // The list's one entry is followed by the refusal of rewrite, a line each, which also shows that
  // the equal replies above were not equally empty.
  EXPECT_EQ(on, "[{\"path\":\"" + app + "\",\"branch\":\"done\",\"name\":\"app\",\"files\":[],\"token\":\"\","
                "\"dirty\":false}]\n{\"error\":\"rewrite is disabled in safety settings\"}\n");
  for (const testing::GitCall& call : onCalls) {
    // All git calls have to run in app: odd, being plain, is settled from its files.
    EXPECT_EQ(call.dir, app) << "a plain repository was asked through git: " << call.args;
    EXPECT_FALSE(call.args.starts_with("rev-parse --path-format=absolute") || call.args.starts_with("worktree list"))
        << "the requested repository's identity or worktrees were asked through git: " << call.args;
  }
}

// Fields left out keep the defaults of OddState, so an entry shows just what differs from a plain,
// linked and readable pair. The designators must follow the order of the struct's fields.
const OddState kOddStates[] = {
    {.name = "Plain"},
    {.name = "GitFilePointingNowhere", .readsOdd = false},
    {.name = "HeadMissing", .readsOdd = false},
    {.name = "HeadGarbage", .readsOdd = false},
    {.name = "BadConfigLine", .readsOdd = false},
    {.name = "BadBooleanInCore", .readsOdd = false},
    {.name = "UnknownExtension", .readsOdd = false},
    {.name = "Include", .readsOdd = false},
    {.name = "BadRefspec", .readsOdd = false},
    {.name = "CorruptPackedRefs", .readsOdd = false},
    {.name = "BrokenLooseRef", .readsOdd = false},
    {.name = "RegisteredWorktreeGone"},
    {.name = "LinkedWorktreeOfAnUnwatchedRepository"},
    {.name = "BareFoundThroughItsWorktree"},
    {.name = "InsideAnotherRepositorysIgnoredFolder"},
    {.name = "SymlinkedGitFolder", .readsOdd = false},
    {.name = "SeparateGitFolder", .readsOdd = false},
    {.name = "SeparateGitFolderWalkedThroughALinkedWorktreeFirst", .readsOdd = false},
    {.name = "OwnedByAnotherUser", .asRoot = true, .readsOdd = false},
    {.name = "PlainAlone", .linked = false},
    {.name = "BadConfigLineAlone", .linked = false, .readsOdd = false},
    {.name = "HeadGarbageAlone", .linked = false, .readsOdd = false},
    {.name = "UnknownExtensionAlone", .linked = false, .readsOdd = false},
    {.name = "CorruptPackedRefsAlone", .linked = false, .readsOdd = false},
    {.name = "BrokenLooseRefAlone", .linked = false, .readsOdd = false},
    {.name = "SymlinkedGitFolderAlone", .linked = false, .readsOdd = false},
    {.name = "SeparateGitFolderAlone", .linked = false, .readsOdd = false},
    {.name = "OwnedByAnotherUserAlone", .asRoot = true, .linked = false, .readsOdd = false},
    {.name = "WorktreeConfigLinkedToDevZeroAlone", .linked = false},
    {.name = "FilterInConfig"},
    {.name = "FilterInConfigAlone", .linked = false},
    {.name = "SubmoduleWithAFilterAlone", .linked = false},
    {.name = "LinkedWorktreeHeadGarbage", .readsOdd = false},
    {.name = "LinkedWorktreeCommondirAbsolute", .readsOdd = false},
    {.name = "LinkedWorktreeGitFileRelative"},
    {.name = "LinkedWorktreeThroughALink"},
    {.name = "LinkedWorktreeWorktreeConfigSetsAFilter", .readsOdd = false},
    {.name = "LinkedWorktreeWalkedBeforeItsRepository"},
    {.name = "NestedInTheRequestedRepository"},
    {.name = "BrokenRepositoryNestedInTheRequestedOne", .linked = false},
    {.name = "NestedInTheOther", .linked = false},
    {.name = "GitFileNamingTheRequestedRepository", .linked = false},
    {.name = "GitFileNamingTheOthersWorktree"},
    {.name = "GitFileNamingAWorktreeOfTheRequestedRepository", .linked = false},
    {.name = "WorktreeOfTheRequestedRepositoryInAnotherWatchedFolder", .linked = false},
    {.name = "RemoteUrlRewrittenForPushing", .linked = false},
    {.name = "RemoteUrlRewrittenAlike", .linked = false},
    {.name = "RemotePushUrl", .linked = false},
    {.name = "RemoteTwoUrls", .linked = false},
    {.name = "RemoteUrlEmpty", .linked = false, .asksUrls = true},
    {.name = "RemoteHeadPacked", .linked = false},
    {.name = "RemoteHeadMissing", .linked = false},
    {.name = "RemoteHeadNotSymbolic", .linked = false},
    {.name = "RemoteHeadOutsideTheRemote", .linked = false},
    {.name = "RemoteHeadNamingAMissingBranch", .linked = false},
    {.name = "RemoteHeadALink", .linked = false},
    {.name = "RemoteBranchWithOddContent", .linked = false},
    {.name = "RemoteHeadChain", .linked = false},
    {.name = "DangerousPackedNameAfterTheBranches", .readsOdd = false},
    {.name = "DangerousPackedNameAfterTheBranchesAlone", .linked = false, .readsOdd = false},
};

// The name becomes the end of the test's name, so it must be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(States, OddRepositoryTest, ::testing::ValuesIn(kOddStates),
                         [](const ::testing::TestParamInfo<OddState>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane::engine
