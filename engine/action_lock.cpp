#include "engine/action_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/file_error.h"

namespace orvane::engine {

Result<ActionLock> ActionLock::acquire(const std::string& commonDir) {
  std::string path = commonDir + "/" + kActionLockName;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    const Error cause = fileError("open", path, errno);
    return Error{"repository action already running (or stale " + path + "): " + cause.message};
  }
  struct stat info {};
  const bool known = ::fstat(fd, &info) == 0;
  ::close(fd);
  if (!known) {
    // Without its identity the lock could not be told from another run's.
    const Error cause = fileError("stat", path, errno);
    ::unlink(path.c_str());
    return Error{"repository action already running (or stale " + path + "): " + cause.message};
  }
  return ActionLock(std::move(path), info.st_dev, info.st_ino);
}

ActionLock::ActionLock(ActionLock&& other) noexcept
    : path_(std::move(other.path_)), device_(other.device_), inode_(other.inode_) {
  other.path_.clear();
}

ActionLock::~ActionLock() {
  if (path_.empty()) return;
  // Someone may have removed a lock by hand and another run taken a new one:
  // that file is not ours to remove.
  struct stat info {};
  if (::lstat(path_.c_str(), &info) == 0 && info.st_dev == device_ && info.st_ino == inode_) {
    ::unlink(path_.c_str());
  }
}

}  // namespace orvane::engine
