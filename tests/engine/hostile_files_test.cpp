// Hostile files in one scanned repository, seen through the built engine
// under a memory limit: the other repositories are still reported, the odd
// one gets its error, nothing outside the repository is opened, and every
// reply is the one the engine gives with its file reader off.

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/child_process.h"
#include "engine/plain_repository.h"
#include "tests/engine/golden_workspace.h"
#include "tests/engine/reader_verdict.h"

namespace orvane::engine {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Far more than a scan needs, far less than a read without end would take.
constexpr const char* kMemoryLimitKiB = "524288";

struct HostileState {
  const char* name;
  const char* error;  // among the scan's errors; none: odd is reported as git sees it
  bool reads;         // whether the file reader reads the folder the state is made in
  const char* folder = "w/odd";
};

void PrintTo(const HostileState& state, std::ostream* out) { *out << state.name; }

class HostileFilesTest : public testing::GoldenWorkspace, public ::testing::WithParamInterface<HostileState> {
 protected:
  HostileFilesTest() : outside(path("outside")), odd(path("w/odd")) {}

  void SetUp() override {
    buildOnce("hostile", [this] {
      publishedRepository("app");
      publishedRepository("odd");
      git(odd, {"checkout", "-q", "-b", "side"});
      commit(odd, "side.txt", "s\n", "Side work");
      git(odd, {"checkout", "-q", "main"});
      git(odd, {"worktree", "add", "-q", "-b", "linked", path("w/odd-linked")});
      writeFile(path("config.json"), "{\"watched_folders\":[\"" + path("w") + "\"]}");
      // A folder with what a git directory's config files look like, but no
      // HEAD, objects or refs: git takes it for no git directory.
      writeFile(outside + "/config", "[filter \"x\"]\n\tclean = cat\n");
      writeFile(outside + "/config.worktree", "[core]\n\tbare = false\n");
      writeFile(outside + "/modules/m/HEAD", "ref: refs/heads/main\n");
      writeFile(outside + "/modules/m/config", "[core]\n\tbare = false\n");
    });
  }

  void link(const std::string& target, const std::string& file) {
    fs::remove(file);
    fs::create_symlink(target, file);
  }

  // odd's packed-refs, its lines (all of them refs) put through `edit`.
  void editPackedRefs(const std::function<void(std::vector<std::string>&)>& edit) {
    git(odd, {"pack-refs", "--all"});
    std::ifstream in(odd + "/.git/packed-refs");
    std::string header, line;
    std::getline(in, header);
    std::vector<std::string> lines;
    while (std::getline(in, line)) lines.push_back(line);
    edit(lines);
    std::string text = header + "\n";
    for (const std::string& kept : lines) text += kept + "\n";
    writeFile(odd + "/.git/packed-refs", text);
  }

  void makeState(const std::string& state) {
    const std::string admin = odd + "/.git/worktrees/odd-linked";
    if (state == "CommondirLinkedToDevZero") {
      link("/dev/zero", admin + "/commondir");
    } else if (state == "StrayGitDirWithCommondirLinkedToDevZero") {
      // Registered nowhere, so that no git command of another folder reads it.
      writeFile(path("stray-git/HEAD"), "ref: refs/heads/main\n");
      link("/dev/zero", path("stray-git/commondir"));
      writeFile(path("w/stray/.git"), "gitdir: " + path("stray-git") + "\n");
    } else if (state == "StrayGitDirWithCommondirAFifo") {
      writeFile(path("stray-git/HEAD"), "ref: refs/heads/main\n");
      ASSERT_EQ(::mkfifo(path("stray-git/commondir").c_str(), 0600), 0);
      writeFile(path("w/stray/.git"), "gitdir: " + path("stray-git") + "\n");
    } else if (state == "ConfigLinkedToDevZero") {
      link("/dev/zero", odd + "/.git/config");
    } else if (state == "WorktreeConfigLinkedToDevZero") {
      link("/dev/zero", admin + "/config.worktree");
    } else if (state == "GitFilePointingOutside") {
      fs::remove_all(odd + "/.git");
      writeFile(odd + "/.git", "gitdir: " + outside + "\n");
    } else if (state == "CommondirPointingOutside") {
      writeFile(admin + "/commondir", outside + "\n");
    } else if (state == "PackedBranchTwice") {
      // git's search finds the first of the two here, a table keeps the last.
      const std::string side = git(odd, {"rev-parse", "side"});
      editPackedRefs([&](std::vector<std::string>& lines) {
        const auto main = std::find(lines.begin(), lines.end(), git(odd, {"rev-parse", "main"}) + " refs/heads/main");
        ASSERT_NE(main, lines.end());
        lines.insert(main, side + " refs/heads/main");
      });
    } else if (state == "PackedRefsSaidSortedButNot") {
      editPackedRefs([](std::vector<std::string>& lines) { std::reverse(lines.begin(), lines.end()); });
    } else if (state == "BooleanInBadOctal") {
      std::ofstream(odd + "/.git/config", std::ios::app) << "[core]\n\tfilemode = -019\n";
    } else if (state == "IntegerInBadOctal") {
      std::ofstream(odd + "/.git/config", std::ios::app) << "[core]\n\tcompression = 09\n";
    } else if (state == "NegativeRefspecWithDestination") {
      std::ofstream(odd + "/.git/config", std::ios::app)
          << "[remote \"origin\"]\n\tfetch = ^refs/heads/a:refs/remotes/origin/a\n";
    } else if (state == "NegativeRefspecOfAnObjectId") {
      std::ofstream(odd + "/.git/config", std::ios::app)
          << "[remote \"origin\"]\n\tfetch = ^" << git(odd, {"rev-parse", "main"}) << "\n";
    } else {
      FAIL() << "no such state: " << state;
    }
  }

  struct Run {
    std::string reply;
    int waitStatus = -1;
  };

  // The built engine under the memory limit; `readFiles` false turns its
  // file reader off as a configuration variable from the environment does.
  Run engine(const std::vector<std::string>& args, bool readFiles) {
    std::vector<std::string> env = environment();
    if (!readFiles) env.push_back("GIT_CONFIG_COUNT=0");
    std::vector<std::string> words{"-c", std::string("ulimit -v ") + kMemoryLimitKiB + " && exec \"$0\" \"$@\"",
                                   ORVANE_ENGINE_PATH};
    words.insert(words.end(), args.begin(), args.end());
    const ChildOutcome outcome = runChild(ChildRequest{"/bin/sh", words, root, env}, Deadline::after(240s));
    EXPECT_TRUE(outcome.exited) << "the engine did not end: " << outcome.out;
    return Run{outcome.out + outcome.err, outcome.waitStatus};
  }

  std::vector<std::vector<std::string>> requests() const {
    const std::string config = path("config.json");
    return {{"scan", "--config", config},
            {"discover", "--config", config},
            {"cleanup-list", "--config", config, path("w/app"), "main"}};
  }

  std::string outside, odd;
};

// Every opening of a file or folder directly inside `folder` (or its
// "modules" folder) while it lives.
class OpenWatch {
 public:
  explicit OpenWatch(const std::string& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    for (const std::string& watched : {folder, folder + "/modules"}) {
      EXPECT_GE(inotify_add_watch(fd_, watched.c_str(), IN_OPEN | IN_ACCESS), 0) << watched;
    }
  }
  ~OpenWatch() { ::close(fd_); }

  std::vector<std::string> opened() const {
    std::vector<std::string> names;
    alignas(inotify_event) char buffer[8192];
    for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;) {
      for (char* at = buffer; at < buffer + got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        names.push_back(event->len > 0 ? event->name : "(the folder itself)");
        at += sizeof(inotify_event) + event->len;
      }
    }
    return names;
  }

 private:
  int fd_;
};

TEST_P(HostileFilesTest, TheOddRepositoryGetsItsErrorAndTheRepliesAreThoseWithTheReaderOff) {
  makeState(GetParam().name);
  const PlainRepositoryReader reader(environment());
  ASSERT_TRUE(reader.enabled()) << testing::readerRefusal(reader);
  const auto read = reader.read(path(GetParam().folder));
  EXPECT_EQ(read.ok(), GetParam().reads) << (read ? "read" : read.error().message);
  const OpenWatch watch(outside);
  for (const std::vector<std::string>& args : requests()) {
    const Run on = engine(args, true);
    EXPECT_EQ(on.reply, engine(args, false).reply) << args[0];
    if (args[0] != "scan") continue;
    EXPECT_TRUE(WIFEXITED(on.waitStatus) && WEXITSTATUS(on.waitStatus) == 0) << on.reply;
    EXPECT_NE(on.reply.find("{\"path\":\"" + path("w/app") + "\",\"repo_path\""), std::string::npos) << on.reply;
    EXPECT_EQ(on.reply.find("internal error"), std::string::npos) << on.reply;
    const std::size_t errors = on.reply.find("\"errors\":[");
    ASSERT_NE(errors, std::string::npos) << on.reply;
    if (GetParam().error == nullptr) {
      EXPECT_NE(on.reply.find("{\"path\":\"" + odd + "\",\"repo_path\""), std::string::npos) << on.reply;
    } else {
      EXPECT_NE(on.reply.find(GetParam().error, errors), std::string::npos) << on.reply;
    }
  }
  EXPECT_EQ(watch.opened(), std::vector<std::string>()) << "the engine or git opened files outside the repository";
}

const HostileState kHostileStates[] = {
    {"CommondirLinkedToDevZero", "/.git/worktrees/odd-linked/commondir: not a regular file of at most 1 MiB", false},
    {"StrayGitDirWithCommondirLinkedToDevZero", "/stray-git/commondir: not a regular file of at most 1 MiB", false,
     "w/stray"},
    {"StrayGitDirWithCommondirAFifo", "/stray-git/commondir: not a regular file of at most 1 MiB", false, "w/stray"},
    {"ConfigLinkedToDevZero", "/w/odd/.git/config: not a regular file of at most 1 MiB", false},
    // Read, but no git command may run there: its read-only options cannot be had.
    {"WorktreeConfigLinkedToDevZero", "/odd-linked/config.worktree: not a regular file of at most 1 MiB", true,
     "w/odd-linked"},
    {"GitFilePointingOutside", "not a git repository", false},
    {"CommondirPointingOutside", "not a git repository", false, "w/odd-linked"},
    {"PackedBranchTwice", nullptr, false},
    {"PackedRefsSaidSortedButNot", nullptr, false},
    {"BooleanInBadOctal", "bad boolean config value '-019' for 'core.filemode'", false},
    {"IntegerInBadOctal", "bad numeric config value '09' for 'core.compression'", false},
    {"NegativeRefspecWithDestination", "invalid refspec '^refs/heads/a:refs/remotes/origin/a'", false},
    {"NegativeRefspecOfAnObjectId", "invalid refspec '^", false},
};

INSTANTIATE_TEST_SUITE_P(States, HostileFilesTest, ::testing::ValuesIn(kHostileStates),
                         [](const ::testing::TestParamInfo<HostileState>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane::engine
