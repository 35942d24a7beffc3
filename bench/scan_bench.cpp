// Builds a workspace of N repositories, each a clone of its own local bare
// remote, and times one scan of it, counting the git processes it starts.
//
// Every repository has "main", a branch two commits ahead of its upstream and
// a branch without upstream; every 3rd is behind, every 7th dirty and every
// 10th has a linked worktree. Usage: scan_bench [N...] (default: 20 200).

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/process_git_runner.h"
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

    CountingRunner counting(workspace.runner());
    Engine engine;
    engine.ctx = Deadline::after(kRunDeadline);
    engine.runner = &counting;
    engine.config.WatchedFolders = {root + "/work"};
    const auto start = std::chrono::steady_clock::now();
    Report report = scan(engine);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    std::printf("N=%d: %zu entries, %zu errors, wall %.0f ms, %ld git processes\n", repositories,
                report.Repositories.size(), report.Errors.size(), took.count(), counting.count);
  }
  fs::remove_all(root);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {20, 200};
  for (int size : sizes) measure(size);
  return 0;
}
