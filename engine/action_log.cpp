/*
 * Renders the record of one action as JSON and appends it as a line to a log beside the
 * configuration file. action() opens the log before doing any work, so a log that cannot be opened
 * stops the action; once the outcome is known it calls append, sync and close in that order. One
 * ActionLogFile at a time owns the descriptor, and a move hands it on. Failures to open, write or
 * sync are returned as errors.
 */
#include "engine/action_log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "engine/system_error.h"
#include "engine/json_writer.h"

namespace orvane::engine {

void writeJson(JsonWriter& json, const ActionLog& log) {
  json.beginObject();
  json.key("time");
  json.string(log.Time);
  json.key("repo");
  json.string(log.Repo);
  json.key("branch");
  json.string(log.Branch);
  json.key("action");
  json.string(log.Action);
  json.key("old_sha");
  json.string(log.Old);
  json.key("new_sha");
  json.string(log.New);
  json.key("result");
  json.string(log.Result);
  // A successful action leaves the key out entirely rather than writing an empty string.
  if (!log.Error.empty()) {
    json.key("error");
    json.string(log.Error);
  }
  if (!log.PrunedWorktrees.empty()) {
    json.key("pruned_worktrees");
    json.stringArray(log.PrunedWorktrees);
  }
  json.endObject();
}

std::string actionLogJson(const ActionLog& log) {
  JsonWriter json;
  writeJson(json, log);
  return json.text();
}

std::string formatActionTime(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  const auto since = when.time_since_epoch();
  auto wholeSeconds = duration_cast<seconds>(since);
  auto nanos = duration_cast<nanoseconds>(since - wholeSeconds).count();
  // The casts truncate toward zero: 0.25 s before the epoch gives 0 s and -250000000 ns, which
  // becomes -1 s and 750000000 ns.
  if (nanos < 0) {  // before the epoch: keep the fraction positive
    wholeSeconds -= seconds(1);
    nanos += 1'000'000'000;
  }
  const std::time_t t = static_cast<std::time_t>(wholeSeconds.count());
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  std::string out = text;
  // 120 ms prints as ".120000000" and is trimmed to ".12". Skipping zero means a nonzero digit
  // always stops the trimming before the point.
  if (nanos != 0) {
    char fraction[16];
    std::snprintf(fraction, sizeof fraction, ".%09lld", static_cast<long long>(nanos));
    std::string digits = fraction;
    while (digits.back() == '0') digits.pop_back();
    out += digits;
  }
  out += 'Z';
  return out;
}

std::string actionLogPath(const std::string& configPath) {
  const auto slash = configPath.rfind('/');
  // A bare file name puts the log in the current directory; "/config.json" leaves an empty folder
  // and gives "/actions.jsonl".
  if (slash == std::string::npos) return "actions.jsonl";
  std::string folder = configPath.substr(0, slash);
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  return folder + "/actions.jsonl";
}

Result<ActionLogFile> ActionLogFile::open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return systemError("open", path, errno);
  return ActionLogFile(fd, path);
}

ActionLogFile::ActionLogFile(ActionLogFile&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)) {
  // Keeps the moved-from object's destructor from closing the descriptor now owned here.
  other.fd_ = -1;
}

ActionLogFile::~ActionLogFile() { close(); }

MaybeError ActionLogFile::append(const std::string& line) {
  // One write per line: appends of concurrent runs then never interleave.
  // Engines also take this lock around it, so that a torn line can be cut
  // off again before another engine appends after it.
  const bool locked = lock(LOCK_EX);
  ssize_t written;
  do {
    written = ::write(fd_, line.data(), line.size());
  } while (written < 0 && errno == EINTR);
  // Saved at once, because the unlock below can overwrite errno.
  const int writeError = errno;
  if (written >= 0 && static_cast<size_t>(written) != line.size()) cutOff(static_cast<size_t>(written));
  // A failed lock does not stop the write; there is just nothing to release.
  if (locked) lock(LOCK_UN);
  if (written < 0) return systemError("write", path_, writeError);
  if (static_cast<size_t>(written) != line.size()) return Error{"write " + path_ + ": short write"};
  return std::nullopt;
}

bool ActionLogFile::lock(int operation) {
  int result;
  do {
    result = ::flock(fd_, operation);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

void ActionLogFile::cutOff(std::size_t written) {
  // Appending leaves the offset just past the bytes written. Should anything
  // follow them after all (a writer that did not take the lock), they stay:
  // cutting would take its line too.
  const off_t end = ::lseek(fd_, 0, SEEK_CUR);
  struct stat info {};
  // With 30 bytes of a line written after 100, end and size are both 130 and the file is cut back
  // to 100.
  if (end < static_cast<off_t>(written) || ::fstat(fd_, &info) != 0 || info.st_size != end) return;
  (void)!::ftruncate(fd_, end - static_cast<off_t>(written));
}

MaybeError ActionLogFile::sync() {
  if (::fsync(fd_) != 0) return systemError("sync", path_, errno);
  return std::nullopt;
}

void ActionLogFile::close() {
  if (fd_ >= 0) ::close(fd_);
  // Makes a second call harmless, such as the destructor's after an explicit close.
  fd_ = -1;
}

}  // namespace orvane::engine
