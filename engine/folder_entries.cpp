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
  errno = 0;
  while (dirent* entry = readdir(folder)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    bool isFolder = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN) {
      struct stat info {};
      isFolder = fstatat(dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                 S_ISDIR(info.st_mode);
    }
    entries.push_back(FolderEntry{std::move(name), isFolder});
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

Result<std::string> readFileText(const std::string& path) {
  // Non-blocking: a FIFO where a small git file belongs reads as empty
  // instead of holding the run past its deadline.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return systemError("open", path, errno);
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      Error error = systemError("read", path, errno);
      close(fd);
      return error;
    }
    text.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  return text;
}

std::string joinPath(const std::string& folder, std::string_view name) {
  std::string joined = folder;
  if (joined.empty() || joined.back() != '/') joined += '/';
  joined += name;
  return joined;
}

std::string lastElement(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace orvane::engine
