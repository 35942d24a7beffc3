/*
 * Saves a path's permission bits before changing them, and restores them on destruction only if
 * the change succeeded.
 */
#include "tests/engine/scoped_mode.h"

#include <sys/stat.h>

#include <utility>

namespace orvane::engine::testing {

ScopedMode::ScopedMode(std::string path, mode_t mode) : path_(std::move(path)) {
  struct stat info {};
  if (::stat(path_.c_str(), &info) != 0) return;
  // Drops the file type but keeps setuid, setgid and sticky bits.
  saved_ = info.st_mode & 07777;
  changed_ = ::chmod(path_.c_str(), mode) == 0;
}

ScopedMode::~ScopedMode() {
  if (changed_) ::chmod(path_.c_str(), saved_);
}

}  // namespace orvane::engine::testing
