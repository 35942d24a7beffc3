#pragma once

// The record of one action and the append-only file that keeps one line per
// action beside the configuration file.

#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "engine/error.h"

namespace orvane::engine {

class JsonWriter;

struct ActionLog {
  std::string Time;    // start of the action, UTC, RFC 3339 with nanoseconds trimmed
  std::string Repo;    // the path argument as received
  std::string Branch;  // the branch argument as received
  std::string Action;  // the verb
  std::string Old;     // "old_sha"
  std::string New;     // "new_sha"
  std::string Result;  // "ok" on success, empty on failure
  std::string Error;   // omitted when empty
  std::vector<std::string> PrunedWorktrees;  // omitted when empty
};

/// The compact JSON object of the record, without a newline.
void writeJson(JsonWriter& json, const ActionLog& log);
std::string actionLogJson(const ActionLog& log);

/// "2024-05-01T12:30:05.25Z": seconds' fraction with trailing zeros dropped,
/// and no point at all when the fraction is zero.
std::string formatActionTime(std::chrono::system_clock::time_point when);

/// `actions.jsonl` in the folder part of the configuration path text.
std::string actionLogPath(const std::string& configPath);

/// The log file, open for appending. Lines are written whole, one write each.
class ActionLogFile {
 public:
  /// Opens for appending, creating the file with mode 0600 when missing.
  static Result<ActionLogFile> open(const std::string& path);

  ActionLogFile(ActionLogFile&& other) noexcept;
  ActionLogFile& operator=(ActionLogFile&&) = delete;
  ~ActionLogFile();

  /// Appends `line` (which must end in a newline) with one write. A write
  /// that stops short (a full disk) is cut off again, so that the file keeps
  /// whole lines only, and fails with "write <path>: short write".
  MaybeError append(const std::string& line);
  /// Flushes the file to stable storage.
  MaybeError sync();
  void close();

 private:
  ActionLogFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  bool lock(int operation);
  /// Removes the `written` bytes just appended, unless something follows them.
  void cutOff(std::size_t written);
  int fd_ = -1;
  std::string path_;
};

}  // namespace orvane::engine
