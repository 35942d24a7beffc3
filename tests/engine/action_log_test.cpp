/*
 * Checks the action log from its parts to the file: the time format, the JSON of one record, the
 * log's path, and then the appending itself. The file tests open the log anew for each line, as
 * separate runs would, and read the result back from disk. One of them forks a child with a file
 * size limit to bring about a partial write.
 */
#include "engine/action_log.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>


#include "tests/engine/git_fixture.h"

namespace orvane::engine {
namespace {

using std::chrono::nanoseconds;
using std::chrono::seconds;
using std::chrono::system_clock;

TEST(ActionTime, DropsTrailingZerosAndAZeroFraction) {
  const system_clock::time_point base{seconds(1714566605)};  // 2024-05-01T12:30:05Z
  const struct {
    long long nanos;
    const char* text;
  } cases[] = {
      {0, "2024-05-01T12:30:05Z"},
      {250000000, "2024-05-01T12:30:05.25Z"},
      {1, "2024-05-01T12:30:05.000000001Z"},
      {123456789, "2024-05-01T12:30:05.123456789Z"},
  };
  for (const auto& c : cases) {
    // The cast lets the sum convert to the clock's own time_point where its tick is coarser; the
    // cases of 1 and 123456789 need a clock that counts nanoseconds.
    EXPECT_EQ(formatActionTime(base + std::chrono::duration_cast<system_clock::duration>(nanoseconds(c.nanos))),
              c.text);
  }
}

TEST(ActionLogRecord, WritesFixedKeysAndOmitsEmptyErrorAndPrunedList) {
  ActionLog log{"2024-05-01T12:30:05Z", "/r<1>", "main", "push", "a", "b", "ok", "", {}};
  EXPECT_EQ(actionLogJson(log),
            R"({"time":"2024-05-01T12:30:05Z","repo":"/r\u003c1\u003e","branch":"main","action":"push",)"
            R"("old_sha":"a","new_sha":"b","result":"ok"})");
  // Empty shas and an empty result keep their keys; only the error and the pruned list are left
  // out when empty.
  ActionLog failed{"t", "/r", "x", "prune-worktrees", "", "", "", "no & way", {"/gone"}};
  EXPECT_EQ(actionLogJson(failed),
            R"({"time":"t","repo":"/r","branch":"x","action":"prune-worktrees","old_sha":"","new_sha":"",)"
            R"("result":"","error":"no \u0026 way","pruned_worktrees":["/gone"]})");
}

TEST(ActionLogPath, IsBesideTheConfigurationFile) {
  EXPECT_EQ(actionLogPath("/home/u/.local/share/Orvane/config.json"), "/home/u/.local/share/Orvane/actions.jsonl");
  EXPECT_EQ(actionLogPath("/config.json"), "/actions.jsonl");
  // A bare file name gives a bare file name, not one at the root.
  EXPECT_EQ(actionLogPath("config.json"), "actions.jsonl");
}

TEST(ActionLogFileTest, CreatesPrivateFileAndAppendsWholeLines) {
  testing::TempFolder temp;
  const std::string file = temp.path() + "/actions.jsonl";
  for (const char* line : {"{\"a\":1}\n", "{\"b\":2}\n"}) {
    // Opened again for the second line, which shows that opening keeps what is there.
    auto log = ActionLogFile::open(file);
    ASSERT_TRUE(log.ok()) << log.error().message;
    // append() and sync() return an error or nothing, so false means success.
    EXPECT_FALSE(log->append(line));
    EXPECT_FALSE(log->sync());
  }
  EXPECT_EQ(testing::readFile(file), "{\"a\":1}\n{\"b\":2}\n");
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  ::chmod(file.c_str(), 0644);  // an existing file keeps its permission
  ASSERT_TRUE(ActionLogFile::open(file).ok());
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST(ActionLogFileTest, AShortWriteIsCutOffSoEveryLineStaysWhole) {
  testing::TempFolder temp;
  const std::string file = temp.path() + "/actions.jsonl";
  const std::string first = "{\"a\":1}\n";
  ASSERT_FALSE(ActionLogFile::open(file)->append(first));
  // A copy of this process whose files may not grow past a few bytes more:
  // the kernel then writes only part of the line, as on a full disk.
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const pid_t child = ::fork();
  // SIGXFSZ is ignored because by default it would end the child before it could report. _exit()
  // keeps the child from running the rest of the test.
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // The first line has 8 bytes, so the limit is 12. The next line has 12 bytes, of which only 4
    // fit, and append() must cut the file back to 8.
    const rlimit small{first.size() + 4, first.size() + 4};
    ::setrlimit(RLIMIT_FSIZE, &small);
    auto log = ActionLogFile::open(file);
    const MaybeError failed = log ? log->append("{\"b\":22222}\n") : log.error();
    const std::string text = failed ? failed->message : "no error";
    (void)!::write(report[1], text.data(), text.size());
    ::_exit(0);
  }
  ::close(report[1]);
  char buffer[512];
  // The parent has closed its writing end, so a child that dies silently gives an end of file here
  // instead of a read that waits forever.
  const ssize_t got = ::read(report[0], buffer, sizeof buffer);
  ::close(report[0]);
  ::waitpid(child, nullptr, 0);
  EXPECT_EQ(std::string(buffer, got > 0 ? got : 0), "write " + file + ": short write");
  EXPECT_EQ(testing::readFile(file), first);

  // The next line must start right after the first, with no remains of the failed one between
  // them.
  ASSERT_FALSE(ActionLogFile::open(file)->append("{\"c\":3}\n"));
  EXPECT_EQ(testing::readFile(file), first + "{\"c\":3}\n");
}

TEST(ActionLogFileTest, ReportsAFolderThatCannotBeOpened) {
  testing::TempFolder temp;
  const std::string file = temp.path() + "/missing/actions.jsonl";
  auto log = ActionLogFile::open(file);
  ASSERT_FALSE(log.ok());
  EXPECT_EQ(log.error().message, "open " + file + ": no such file or directory");
}

}  // namespace
}  // namespace orvane::engine
