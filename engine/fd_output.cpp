/*
 * Writes a whole buffer to a file descriptor, repeating the call after an interruption or a
 * partial write until nothing is left or an error occurs.
 */
#include "engine/fd_output.h"

#include <unistd.h>

#include <cerrno>

#include "engine/system_error.h"

namespace orvane::engine {

MaybeError FdOutput::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return systemError("write", fd_ == STDOUT_FILENO ? "/dev/stdout" : "output", errno);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return std::nullopt;
}

}  // namespace orvane::engine
