/*
 * Lists a folder, tests a path and reads a small file through POSIX calls, and adds two helpers
 * that work on path text alone. Failed system calls come back as errors built from errno, taken
 * before a later call can overwrite it. No state is kept between calls, and each return after a
 * successful open closes what was opened.
 */
#include "engine/folder_entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/system_error.h"

namespace orvane::engine {

Result<std::vector<FolderEntry>> readFolder(const std::string& path) {
  DIR* folder = opendir(path.c_str());
  if (folder == nullptr) return systemError("open", path, errno);
  std::vector<FolderEntry> entries;
  // readdir returns null both at the end and on failure; only errno tells them apart, so it must
  // be zero before the call.
  errno = 0;
  while (dirent* entry = readdir(folder)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    bool isFolder = entry->d_type == DT_DIR;
    // Some file systems report no type. The entry is then looked up itself, and one whose look-up
    // fails is listed as not a folder.
    if (entry->d_type == DT_UNKNOWN) {
      struct stat info {};
      isFolder = fstatat(dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                 S_ISDIR(info.st_mode);
    }
    entries.push_back(FolderEntry{std::move(name), isFolder});
    // A failed fstatat leaves errno set, which after the last entry would pass for a read failure.
    errno = 0;
  }
  int readError = errno;
  closedir(folder);
  if (readError != 0) return systemError("readdirent", path, readError);
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return entries;
}

MaybeError lookUp(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return systemError("lstat", path, errno);
  return std::nullopt;
}

namespace {

// Uses the larger unit that divides evenly: 1048576 gives "1 MiB", 2048 gives "2 KiB", 1536 stays
// "1536 bytes".
std::string sizeText(std::size_t bytes) {
  if (bytes % (1 << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes % (1 << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

Result<std::string> readRegularFile(const std::string& path, std::size_t limit, FinalLink link) {
  // Non-blocking and without taking a terminal: what is opened may be a FIFO
  // or a device, which fstat then refuses.
  int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  // Only the last element of the path is refused as a link; links in the folders before it are
  // still followed.
  if (link == FinalLink::Refuse) flags |= O_NOFOLLOW;
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0) return systemError("open", path, errno);
  const Error refused{path + ": not a regular file of at most " + sizeText(limit)};
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const Error failure = systemError("stat", path, errno);
    ::close(fd);
    return failure;
  }
  // Checked on the open descriptor, so the file tested is the file read, even if the path is
  // replaced meanwhile.
  if (!S_ISREG(info.st_mode) || static_cast<std::size_t>(info.st_size) > limit) {
    ::close(fd);
    return refused;
  }
  std::string text;
  char buffer[8192];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const Error failure = systemError("read", path, errno);
      ::close(fd);
      return failure;
    }
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
    if (text.size() > limit) {  // it grew while it was read
      ::close(fd);
      return refused;
    }
  }
  ::close(fd);
  return text;
}

std::string joinPath(const std::string& folder, std::string_view name) {
  std::string joined = folder;
  // An empty folder also gets a separator: "" and "a" give "/a", while "/x/" and "a" give "/x/a".
  if (joined.empty() || joined.back() != '/') joined += '/';
  joined += name;
  return joined;
}

std::string lastElement(const std::string& path) {
  // A path that ends in a separator gives an empty text: "a/b/" has nothing after its last slash.
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace orvane::engine
