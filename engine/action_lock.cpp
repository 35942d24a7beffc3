#include "engine/action_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "engine/system_error.h"

namespace orvane::engine {

Result<ActionLock> ActionLock::acquire(const std::string& commonDir) {
  std::string path = commonDir + "/" + kActionLockName;
  // No staleness test: a lock left by a crashed run stays until removed by hand.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    const Error cause = systemError("open", path, errno);
    return Error{"repository action already running (or stale " + path + "): " + cause.message};
  }
  ::close(fd);
  return ActionLock(std::move(path));
}

ActionLock::ActionLock(ActionLock&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }

ActionLock::~ActionLock() {
  if (!path_.empty()) ::unlink(path_.c_str());
}

}  // namespace orvane::engine
