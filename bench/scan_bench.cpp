// Builds a workspace of N repositories, each a clone of its own local bare
// remote, and times what the application asks of the engine there, counting
// the git processes each starts: one scan (and, for comparison, the same scan
// with one git command per question), one push, one cleanup list, and one
// whole refresh (a scan, then a cleanup list per repository).
//
// Every repository has "main", a branch two commits ahead of its upstream and
// a branch without upstream; every 3rd is behind, every 7th dirty and every
// 10th has a linked worktree. Usage: scan_bench [N...] (default: 20 50 200);
// SCAN_BENCH_TRACE=1 prints every git command on standard error.

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/action.h"
#include "engine/cleanup.h"
#include "engine/engine.h"
#include "engine/process_git_runner.h"
#include "engine/repository_inspector.h"
#include "engine/scan.h"

namespace fs = std::filesystem;
using namespace orvane::engine;

namespace {

class CountingRunner : public GitRunner {
 public:
  explicit CountingRunner(GitRunner& inner) : inner_(inner) {}
  Result<std::string> run(const Deadline& deadline, const std::string& dir,
                          const std::vector<std::string>& args) override {
    ++count;
    if (std::getenv("SCAN_BENCH_TRACE") != nullptr) {
      std::string line = dir + ":";
      for (const std::string& arg : args) line += " " + arg;
      std::fprintf(stderr, "%s\n", line.c_str());
    }
    return inner_.run(deadline, dir, args);
  }
  long count = 0;

 private:
  GitRunner& inner_;
};

class Workspace {
 public:
  explicit Workspace(const std::string& root)
      : root_(root),
        runner_({"PATH=" + std::string(getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin"),
                 "HOME=" + root + "/home", "GIT_CONFIG_NOSYSTEM=1", "LC_ALL=C"}) {
    fs::create_directories(root + "/home");
    std::ofstream(root + "/home/.gitconfig")
        << "[user]\n\tname = Bench\n\temail = bench@orvane.invalid\n"
           "[init]\n\tdefaultBranch = main\n";
  }

  GitRunner& runner() { return runner_; }

  void addRepository(int index) {
    const std::string name = "repo-" + std::to_string(index);
    const std::string remote = root_ + "/remotes/" + name + ".git";
    const std::string clone = root_ + "/work/" + name;
    fs::create_directories(remote);
    git(remote, {"init", "-q", "--bare"});
    git(root_, {"clone", "-q", remote, clone});
    commit(clone, "README", "first");
    git(clone, {"push", "-q", "-u", "origin", "main"});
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
    if (index % 10 == 0) {
      git(clone, {"worktree", "add", "-q", "-b", "side", root_ + "/work/" + name + "-side"});
    }
  }

 private:
  void git(const std::string& dir, const std::vector<std::string>& args) {
    Result<std::string> result = runner_.run(Deadline::after(std::chrono::seconds(60)), dir, args);
    if (!result) {
      std::fprintf(stderr, "git %s in %s: %s\n", args[0].c_str(), dir.c_str(),
                   result.error().message.c_str());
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
  ProcessGitRunner runner_;
};

// Wall time and git processes of one piece of work.
class Stopwatch {
 public:
  explicit Stopwatch(CountingRunner& counting) : counting_(counting) {}
  template <typename Work>
  void time(const char* what, int repositories, Work work) {
    const long before = counting_.count;
    const auto start = std::chrono::steady_clock::now();
    const std::string note = work();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    std::printf("N=%d %-14s wall %7.0f ms, %6ld git processes  %s\n", repositories, what, took.count(),
                counting_.count - before, note.c_str());
    std::fflush(stdout);
  }

 private:
  CountingRunner& counting_;
};

void measure(int repositories) {
  std::string pattern = (fs::temp_directory_path() / "orvane-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  const std::string root = fs::canonical(pattern).string();
  {
    Workspace workspace(root);
    for (int i = 1; i <= repositories; ++i) workspace.addRepository(i);
    const std::string config = root + "/config.json";
    std::ofstream(config) << "{\"watched_folders\":[\"" << root << "/work\"]}";

    CountingRunner counting(workspace.runner());
    // A fresh engine per request, as every engine run reads the configuration anew.
    const auto engine = [&] {
      Engine e;
      e.ctx = Deadline::after(kRunDeadline);
      e.runner = &counting;
      if (MaybeError failed = e.loadConfig(config)) {
        std::fprintf(stderr, "config: %s\n", failed->message.c_str());
        std::exit(1);
      }
      return e;
    };
    Stopwatch watch(counting);
    const std::string first = root + "/work/repo-1";

    Report report;
    watch.time("scan", repositories, [&] {
      report = scan(engine());
      // 3 + W + A per repository (here W is 1, or 2 for every 10th, and A is
      // 1), and one identity per linked worktree folder the walk meets.
      const long budget = 5L * repositories + 2L * (repositories / 10);
      return std::to_string(report.Repositories.size()) + " entries, " + std::to_string(report.Errors.size()) +
             " errors, budget " + std::to_string(budget);
    });
    watch.time("scan-per-ref", repositories, [&] {
      Engine e = engine();
      GitRepositoryInspector exact(e);
      return std::to_string(scan(e, exact).Repositories.size()) + " entries, one command per question";
    });
    watch.time("cleanup-list", repositories, [&] {
      auto listed = cleanupList(engine(), first);
      return listed ? std::to_string(listed->size()) + " candidates" : listed.error().message;
    });
    watch.time("refresh", repositories, [&] {
      Report fresh = scan(engine());
      std::set<std::string> asked;
      for (const Repository& r : fresh.Repositories) {
        if (asked.insert(r.RepoPath).second) (void)cleanupList(engine(), r.Path);
      }
      return std::to_string(asked.size()) + " cleanup lists";
    });
    watch.time("push", repositories, [&] {
      ActionOutcome pushed = action(engine(), ActionRequest{config, "push", first, "feature", ""});
      return pushed.error ? pushed.error->message : std::string("ok");
    });
  }
  fs::remove_all(root);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {20, 50, 200};
  for (int size : sizes) measure(size);
  return 0;
}
