// Builds a workspace of N repositories, each a clone of its own local bare
// remote, and times what the application asks of the engine there, counting
// the git processes each starts: one scan (and, for comparison, the same scan
// with one git command per question), one push, one cleanup list, and, as the
// application runs them (its own EngineClient starting the real engine), one
// push and one whole refresh (a scan, then the cleanup lists it asks for):
// with an empty user's git file, with a usual one (GIT_AUTHOR_NAME exported
// as well), and with the engine's file reader forced off (up to
// SCAN_BENCH_OFF_LIMIT repositories, 50 by default).
//
// Every repository has "main", a branch two commits ahead of its upstream and
// a branch without upstream; every 2nd holds a branch merged into the default
// branch and pushed (a real cleanup candidate), every 5th such a branch
// checked out in a clean linked worktree, every 3rd is behind, every 7th
// dirty. Usage: scan_bench [N...] (default: 20 50 200 500);
// scan_bench --branches B: a cleanup list of one repository with B merged
// and pushed branches. SCAN_BENCH_PER_REF=1 adds the scan with one git command
// per question; SCAN_BENCH_TRACE=1 prints every git command of the in-process
// measurements on standard error; SCAN_BENCH_KINDS=1 breaks every count down
// by git command; SCAN_BENCH_ENGINE=path runs another engine build for the
// whole refresh; SCAN_BENCH_BASELINE=path times the whole refresh with that
// build too, on the same workspace, just before this one.

#include <stdlib.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/core/configuration/configuration.h"
#include "app/core/engine_client/engine_client.h"
#include "app/core/scan/workspace_refresh.h"
#include "engine/action.h"
#include "engine/cleanup.h"
#include "engine/engine.h"
#include "engine/plain_repository.h"
#include "engine/process_git_runner.h"
#include "engine/repository_inspector.h"
#include "engine/scan.h"

namespace fs = std::filesystem;
using namespace orvane::engine;

namespace {

std::string inheritedPath() { return getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin"; }

// What a git process was asked: its command and first argument, after any
// leading "-c" options.
std::string kindOf(const std::vector<std::string>& args) {
  std::size_t first = 0;
  while (first + 1 < args.size() && args[first] == "-c") first += 2;
  std::string kind;
  for (std::size_t i = first; i < args.size() && i < first + 2; ++i) {
    std::string word = args[i];
    // A commit named in an option ("--merged=<commit>") is one kind, whatever the commit.
    const std::size_t equals = word.find('=');
    if (equals != std::string::npos && word.size() - equals - 1 == 40) word = word.substr(0, equals + 1) + "<commit>";
    kind += (kind.empty() ? "" : " ") + word;
  }
  return kind.size() > 64 ? kind.substr(0, 61) + "..." : kind;
}

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> split;
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t end = line.find(' ', at);
    split.push_back(line.substr(at, end - at));
    at = end == std::string::npos ? line.size() : end + 1;
  }
  return split;
}

class CountingRunner : public GitRunner {
 public:
  explicit CountingRunner(GitRunner& inner) : inner_(inner) {}
  Result<std::string> run(const Deadline& deadline, const std::string& dir,
                          const std::vector<std::string>& args) override {
    ++count;
    ++kinds[kindOf(args)];
    if (std::getenv("SCAN_BENCH_TRACE") != nullptr) {
      std::string line = dir + ":";
      for (const std::string& arg : args) line += " " + arg;
      std::fprintf(stderr, "%s\n", line.c_str());
    }
    return inner_.run(deadline, dir, args);
  }
  long count = 0;
  std::map<std::string, long> kinds;

 private:
  GitRunner& inner_;
};

// The engine the application would start; SCAN_BENCH_ENGINE names another
// build of it, to compare two.
QString enginePath() {
  const char* other = std::getenv("SCAN_BENCH_ENGINE");
  return other != nullptr ? QString::fromLocal8Bit(other) : QStringLiteral(ORVANE_ENGINE_PATH);
}

// The build to compare the whole refresh with, if any.
std::optional<QString> baselinePath() {
  const char* base = std::getenv("SCAN_BENCH_BASELINE");
  if (base == nullptr) return std::nullopt;
  return QString::fromLocal8Bit(base);
}

// A developer's usual ~/.gitconfig, as real users keep theirs: identity and
// editor, aliases (one continued on the next line), colours, tools, URL
// rewrites, third-party sections and colour slots, settings of commands the
// engine never runs, the older header form, a misspelt key and includes.
const char kUsualUserFile[] =
    "[user]\n\tname = Bench\n\temail = bench@orvane.invalid\n\tsigningKey = ~/.ssh/id_ed25519.pub\n"
    "[init]\n\tdefaultBranch = main\n"
    "[core]\n\teditor = code --wait\n\tpager = delta\n\tautocrlf = input\n\texcludesFile = ~/.gitignore_global\n"
    "\twhitespace = trailing-space,space-before-tab\n\tautoctrl = false\n"
    "[alias]\n\tst = status -sb\n\tco = checkout\n"
    "\tlg = log --graph --pretty=format:'%Cred%h%Creset %s %Cgreen(%cr)%Creset' \\\n"
    "\t\t--abbrev-commit --date=relative\n"
    "[color]\n\tui = auto\n[color \"diff\"]\n\tmeta = yellow bold\n\tnew = green\n"
    "[color \"diff-highlight\"]\n\toldNormal = red bold\n\toldHighlight = red bold 52\n"
    "[interactive]\n\tdiffFilter = delta --color-only\n"
    "[delta]\n\tnavigate = true\n\tside-by-side\n\tline-numbers = true\n\tsyntax-theme = Dracula\n"
    "[diff-so-fancy]\n\tfirst-run = false\n"
    "[credential]\n\thelper = cache --timeout=3600\n"
    "[diff]\n\ttool = vimdiff\n\tcolorMoved = zebra\n[merge]\n\ttool = vimdiff\n\tconflictStyle = zdiff3\n"
    "[difftool]\n\tprompt = false\n[mergetool]\n\tkeepBackup = false\n"
    "[pull]\n\trebase = true\n[push]\n\tdefault = simple\n\tautoSetupRemote = true\n"
    "[fetch]\n\tprune = true\n\tall = true\n[rebase]\n\tautoStash = true\n\tupdateRefs = true\n"
    "[commit]\n\tverbose = true\n[gpg]\n\tformat = ssh\n"
    "[gpg \"ssh\"]\n\tallowedSignersFile = ~/.ssh/allowed_signers\n"
    "[github]\n\tuser = bench\n[ghq]\n\troot = ~/src\n[hub]\n\tprotocol = https\n"
    "[tig]\n\tmain-view-id-display = yes\n[gitreview]\n\tremote = origin\n"
    "[apply]\n\twhitespace = fix\n[pretty]\n\tshort = format:%h %s\n[format]\n\tpretty = oneline\n"
    "[column]\n\tui = auto\n[rerere]\n\tenabled = true\n\tautoUpdate = true\n[grep]\n\tlineNumber = true\n"
    "[gui]\n\tfontui = -family Sans -size 10\n[guitool \"Rebase onto...\"]\n\tcmd = git rebase -i $REVISION\n"
    "\trevprompt = yes\n[blame]\n\tdate = relative\n[checkout]\n\tdefaultRemote = origin\n"
    "[clean]\n\trequireForce = false\n[stash]\n\tshowPatch = true\n"
    "[sendemail]\n\tsmtpServer = smtp.example.com\n\tsmtpServerPort = 587\n"
    "[http \"https://example.com\"]\n\tsslVerify = false\n"
    "[url \"git@github.com:\"]\n\tpushInsteadOf = https://github.com/\n"
    "[url \"https://github.com/\"]\n\tinsteadOf = gh:\n"
    "[branch.master]\n\trebase = true\n"
    "[filter \"lfs\"]\n\tclean = git-lfs clean -- %f\n\tsmudge = git-lfs smudge -- %f\n"
    "\tprocess = git-lfs filter-process\n\trequired = true\n"
    "[includeIf \"hasconfig:remote.*.url:https://github.com/**\"]\n\tpath = ~/.gitconfig-github\n"
    "[include]\n\tpath = ~/.gitconfig.local\n";

class Workspace {
 public:
  explicit Workspace(const std::string& root)
      : root_(root),
        environment_({"PATH=" + inheritedPath(), "HOME=" + root + "/home", "GIT_CONFIG_NOSYSTEM=1", "LC_ALL=C",
                      "GIT_AUTHOR_NAME=Bench Author"}),
        runner_(environment_) {
    fs::create_directories(root + "/home");
    std::ofstream(root + "/home/.gitconfig") << kUsualUserFile;
    std::ofstream(root + "/home/.gitconfig-github") << "[user]\n\temail = bench@github.invalid\n";
  }

  /// Puts `text` in place of the user's file, returning what it held.
  std::string replaceUserFile(const std::string& text) {
    std::ifstream in(root_ + "/home/.gitconfig");
    std::string kept((std::istreambuf_iterator<char>(in)), {});
    std::ofstream(root_ + "/home/.gitconfig", std::ios::trunc) << text;
    return kept;
  }

  GitRunner& runner() { return runner_; }
  const std::vector<std::string>& environment() const { return environment_; }

  // A clone of a fresh bare remote with one pushed commit on "main".
  std::string publish(const std::string& name) {
    const std::string remote = root_ + "/remotes/" + name + ".git";
    const std::string clone = root_ + "/work/" + name;
    fs::create_directories(remote);
    git(remote, {"init", "-q", "--bare"});
    git(root_, {"clone", "-q", remote, clone});
    commit(clone, "README", "first");
    git(clone, {"push", "-q", "-u", "origin", "main"});
    git(clone, {"remote", "set-head", "origin", "main"});
    return clone;
  }

  void addRepository(int index) {
    const std::string name = "repo-" + std::to_string(index);
    const std::string clone = publish(name);
    if (index % 2 == 0) {  // merged into main and pushed: a candidate checked out nowhere
      git(clone, {"branch", "finished"});
      git(clone, {"push", "-q", "-u", "origin", "finished"});
    }
    if (index % 5 == 0) {  // the same, checked out in a clean linked worktree
      git(clone, {"worktree", "add", "-q", "-b", "finished-wt", root_ + "/work/" + name + "-finished"});
      git(clone, {"push", "-q", "-u", "origin", "finished-wt"});
    }
    if (index % 3 == 0) {  // behind: origin/main holds a commit that main lacks
      commit(clone, "later.txt", "later");
      git(clone, {"push", "-q", "origin", "main"});
      git(clone, {"reset", "-q", "--hard", "HEAD~"});
    }
    git(clone, {"branch", "local-only"});
    git(clone, {"checkout", "-q", "-b", "feature"});
    git(clone, {"push", "-q", "-u", "origin", "feature"});
    commit(clone, "feature-1.txt", "feature one");
    commit(clone, "feature-2.txt", "feature two");
    git(clone, {"checkout", "-q", "main"});
    if (index % 7 == 0) write(clone + "/scratch.txt", "dirty\n");
  }

  // One repository with `count` branches merged into main and pushed, made
  // with a handful of git processes.
  std::string addManyBranches(int count) {
    const std::string clone = publish("many");
    const std::string head = output(clone, {"rev-parse", "HEAD"});
    std::string refs, config;
    for (int i = 1; i <= count; ++i) {
      const std::string branch = "done-" + std::to_string(i);
      refs += "create refs/heads/" + branch + " " + head + "\n";
      config += "[branch \"" + branch + "\"]\n\tremote = origin\n\tmerge = refs/heads/" + branch + "\n";
    }
    write(root_ + "/refs.txt", refs);
    gitWithInput(clone, "update-ref --stdin < '" + root_ + "/refs.txt'");
    git(clone, {"push", "-q", "origin", "refs/heads/*:refs/heads/*"});
    git(clone, {"fetch", "-q", "origin"});
    std::ofstream(clone + "/.git/config", std::ios::app) << config;
    return clone;
  }

 private:
  void git(const std::string& dir, const std::vector<std::string>& args) { (void)output(dir, args); }
  std::string output(const std::string& dir, const std::vector<std::string>& args) {
    Result<std::string> result = runner_.run(Deadline::after(std::chrono::seconds(120)), dir, args);
    if (!result) {
      std::fprintf(stderr, "git %s in %s: %s\n", args[0].c_str(), dir.c_str(), result.error().message.c_str());
      std::exit(1);
    }
    return *result;
  }
  void gitWithInput(const std::string& dir, const std::string& command) {
    const std::string line = "cd '" + dir + "' && HOME='" + root_ + "/home' GIT_CONFIG_NOSYSTEM=1 git " + command;
    if (std::system(line.c_str()) != 0) {
      std::fprintf(stderr, "%s failed\n", line.c_str());
      std::exit(1);
    }
  }
  void write(const std::string& file, const std::string& text) { std::ofstream(file) << text; }
  void commit(const std::string& repo, const std::string& file, const std::string& message) {
    write(repo + "/" + file, message + "\n");
    git(repo, {"add", "--", file});
    git(repo, {"commit", "-q", "-m", message});
  }

  std::string root_;
  std::vector<std::string> environment_;
  ProcessGitRunner runner_;
};

struct Figure {
  double milliseconds = 0;
  long processes = 0;
  std::map<std::string, long> kinds;  // git processes by command and first argument
};

void print(int repositories, const char* what, const Figure& figure, const std::string& note) {
  std::printf("N=%d %-14s wall %8.0f ms, %7ld git processes  %s\n", repositories, what, figure.milliseconds,
              figure.processes, note.c_str());
  if (std::getenv("SCAN_BENCH_KINDS") != nullptr) {
    std::vector<std::pair<long, std::string>> sorted;
    for (const auto& [kind, count] : figure.kinds) sorted.emplace_back(count, kind);
    std::sort(sorted.rbegin(), sorted.rend());
    for (const auto& [count, kind] : sorted) std::printf("    %7ld  %s\n", count, kind.c_str());
  }
  std::fflush(stdout);
}

// A counting "git" first on PATH, for work done by child engines.
class CountingShim {
 public:
  explicit CountingShim(const std::string& folder) : log_(folder + "/calls") {
    fs::create_directories(folder);
    const std::string real = findGit(inheritedPath()).value();
    // One line per process: its arguments, each followed by a space.
    std::ofstream(folder + "/git") << "#!/bin/sh\n{ for word; do printf '%s ' \"$word\"; done; echo; } >> '" << log_
                                   << "'\nexec '" << real << "' \"$@\"\n";
    fs::permissions(folder + "/git", fs::perms::owner_all);
    path_ = folder + ":" + inheritedPath();
  }
  const std::string& path() const { return path_; }
  void reset() const { std::ofstream(log_, std::ios::trunc); }
  std::vector<std::string> calls() const {
    std::ifstream in(log_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  std::string log_, path_;
};

class Bench {
 public:
  Bench(Workspace& workspace, const std::string& root)
      : root_(root), config_(root + "/config.json"), counting_(workspace.runner()),
        reader_(workspace.environment()), shim_(root + "/shim") {
    std::ofstream(config_) << "{\"watched_folders\":[\"" << root << "/work\"]}";
  }

  // A fresh engine per request, as every engine run reads the configuration anew.
  Engine engine() {
    Engine e;
    e.ctx = Deadline::after(kRunDeadline);
    e.runner = &counting_;
    e.plainRepositories = reader_.enabled() ? &reader_ : nullptr;
    if (MaybeError failed = e.loadConfig(config_)) {
      std::fprintf(stderr, "config: %s\n", failed->message.c_str());
      std::exit(1);
    }
    return e;
  }

  template <typename Work>
  Figure inProcess(Work work, std::string& note) {
    const long before = counting_.count;
    const std::map<std::string, long> kindsBefore = counting_.kinds;
    const auto start = std::chrono::steady_clock::now();
    note = work();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    Figure figure{took.count(), counting_.count - before, counting_.kinds};
    for (const auto& [kind, count] : kindsBefore) {
      if ((figure.kinds[kind] -= count) == 0) figure.kinds.erase(kind);
    }
    return figure;
  }

  // Work of the application's own engine client: timed without the shim,
  // then counted with it. `work(client, counted)` returns the note.
  template <typename Work>
  Figure throughApplication(Work work, std::string& note, const QString& engine = enginePath(),
                            bool readerOff = false) {
    Figure figure;
    for (bool counted : {false, true}) {
      orvane::Environment environment = orvane::EngineClient::processEnvironment();
      // Configuration from the environment, even none, turns the file reader off.
      if (readerOff) environment.insert("GIT_CONFIG_COUNT", "0");
      environment.insert("HOME", QString::fromStdString(root_ + "/home"));
      environment.insert("GIT_CONFIG_NOSYSTEM", "1");
      environment.insert("LC_ALL", "C");
      environment.insert("GIT_AUTHOR_NAME", "Bench Author");
      environment.insert("PATH", QString::fromStdString(counted ? shim_.path() : inheritedPath()));
      const orvane::EngineClient client(engine, QString::fromStdString(config_), environment);
      shim_.reset();
      const auto start = std::chrono::steady_clock::now();
      note = work(client, counted);
      const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
      if (counted) {
        const std::vector<std::string> calls = shim_.calls();
        figure.processes = static_cast<long>(calls.size());
        for (const std::string& call : calls) ++figure.kinds[kindOf(words(call))];
      } else {
        figure.milliseconds = took.count();
      }
    }
    return figure;
  }

  // The application's whole refresh: a scan, then the cleanup lists it asks for.
  Figure refresh(std::string& note, const QString& engine = enginePath(), bool readerOff = false) {
    return throughApplication(
        [](const orvane::EngineClient& client, bool) {
          const orvane::WorkspaceRefresh result = client.refresh(orvane::Configuration());
          return std::to_string(result.report.repositories.size()) + " entries, " +
                 std::to_string(result.candidates.size()) + " candidates, " +
                 std::to_string(result.actionErrors.size()) + " list errors";
        },
        note, engine, readerOff);
  }

  // Why the in-process file reader is off, or "on".
  // While it is off, it says so of any folder.
  std::string readerState() const { return reader_.enabled() ? "on" : "off: " + reader_.read("/").error().message; }

  // A click on "Push": one engine run, timed in one repository and counted in
  // another of the same shape (a push changes what it pushed).
  Figure applicationPush(const std::string& timed, const std::string& counted, std::string& note) {
    return throughApplication(
        [&](const orvane::EngineClient& client, bool counting) {
          orvane::Repository row;
          row.path = QString::fromStdString(counting ? counted : timed);
          row.branch = "feature";
          try {
            client.act("push", row, std::nullopt);
            return std::string("ok");
          } catch (const std::exception& failure) {
            return std::string(failure.what());
          }
        },
        note);
  }

  const std::string& config() const { return config_; }

 private:
  std::string root_;
  std::string config_;
  CountingRunner counting_;
  PlainRepositoryReader reader_;
  CountingShim shim_;
};

// The largest workspace whose refresh with the file reader off is measured:
// it grows with the square of the workspace.
int offLimit() {
  const char* limit = std::getenv("SCAN_BENCH_OFF_LIMIT");
  return limit != nullptr ? std::atoi(limit) : 50;
}

// SCAN_BENCH_KEEP=1 leaves the workspace for a closer look (HOME is its
// "home" folder, the configuration its config.json).
void removeUnlessKept(const std::string& root) {
  if (std::getenv("SCAN_BENCH_KEEP") != nullptr) {
    std::printf("kept %s\n", root.c_str());
    return;
  }
  fs::remove_all(root);
}

std::string makeRoot() {
  std::string pattern = (fs::temp_directory_path() / "orvane-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  return fs::canonical(pattern).string();
}

Figure measure(int repositories) {
  const std::string root = makeRoot();
  Figure whole;
  {
    Workspace workspace(root);
    for (int i = 1; i <= repositories; ++i) workspace.addRepository(i);
    Bench bench(workspace, root);
    const std::string first = root + "/work/repo-2";
    std::string note;

    Figure figure = bench.inProcess(
        [&] {
          const Report report = scan(bench.engine());
          return std::to_string(report.Repositories.size()) + " entries, " + std::to_string(report.Errors.size()) +
                 " errors";
        },
        note);
    print(repositories, "scan", figure, note);
    if (std::getenv("SCAN_BENCH_PER_REF") != nullptr) {
      figure = bench.inProcess(
          [&] {
            Engine e = bench.engine();
            GitRepositoryInspector exact(e);
            return std::to_string(scan(e, exact).Repositories.size()) + " entries, one command per question";
          },
          note);
      print(repositories, "scan-per-ref", figure, note);
    }
    figure = bench.inProcess(
        [&] {
          auto listed = cleanupList(bench.engine(), first);
          return listed ? std::to_string(listed->size()) + " candidates" : listed.error().message;
        },
        note);
    print(repositories, "cleanup-list", figure, note);
    figure = bench.inProcess(
        [&] {
          ActionOutcome pushed = action(bench.engine(), ActionRequest{bench.config(), "push", first, "feature", ""});
          return pushed.error ? pushed.error->message : std::string("ok");
        },
        note);
    print(repositories, "push", figure, note);
    if (repositories >= 8) {
      figure = bench.applicationPush(root + "/work/repo-4", root + "/work/repo-8", note);
      print(repositories, "push (app)", figure, note);
    }
    if (const std::optional<QString> base = baselinePath()) {
      const Figure before = bench.refresh(note, *base);
      print(repositories, "refresh (base)", before, note);
      const Figure beforeOff = bench.refresh(note, *base, true);
      print(repositories, "refresh (b,off)", beforeOff, note + ", file reader off");
    }
    const std::string usual = workspace.replaceUserFile("");
    const Figure empty = bench.refresh(note);
    workspace.replaceUserFile(usual);
    print(repositories, "refresh (empty)", empty, note + ", empty user file");
    whole = bench.refresh(note);
    print(repositories, "refresh", whole, note + ", usual user file, file reader " + bench.readerState());
    std::printf("N=%d usual user file against an empty one: %.2fx time, %.2fx git processes\n", repositories,
                whole.milliseconds / empty.milliseconds, double(whole.processes) / double(empty.processes));
    if (repositories <= offLimit()) {
      const Figure off = bench.refresh(note, enginePath(), true);
      print(repositories, "refresh (off)", off, note + ", usual user file, file reader off");
    } else {
      std::printf("N=%d refresh (off) not measured above N=%d (SCAN_BENCH_OFF_LIMIT)\n", repositories, offLimit());
    }
    std::fflush(stdout);
  }
  removeUnlessKept(root);
  return whole;
}

void measureManyBranches(int branches) {
  const std::string root = makeRoot();
  {
    Workspace workspace(root);
    const std::string repository = workspace.addManyBranches(branches);
    workspace.addRepository(1);
    Bench bench(workspace, root);
    std::string note;
    const Figure figure = bench.inProcess(
        [&] {
          auto listed = cleanupList(bench.engine(), repository);
          return listed ? std::to_string(listed->size()) + " candidates" : listed.error().message;
        },
        note);
    print(branches, "branches list", figure, note);
  }
  removeUnlessKept(root);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc == 3 && std::string(argv[1]) == "--branches") {
    measureManyBranches(std::atoi(argv[2]));
    return 0;
  }
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {20, 50, 200, 500};
  Figure base;
  for (int size : sizes) {
    const Figure whole = measure(size);
    if (base.processes == 0) base = whole;
    std::printf("N=%d refresh growth against N=%d: %.1fx time, %.1fx git processes\n", size, sizes.front(),
                whole.milliseconds / base.milliseconds, double(whole.processes) / double(base.processes));
    std::fflush(stdout);
  }
  return 0;
}
