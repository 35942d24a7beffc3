#include "engine/canonical_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "engine/json_writer.h"
#include "engine/system_error.h"

namespace orvane::engine {

namespace {

// Resolution gives up after this many links, as the kernel does for a path.
constexpr int kMaxLinks = 255;

std::string parentOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string joinPath(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

Result<std::string> readLink(const std::string& path) {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t size = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (size < 0) return systemError("readlink", path, errno);
    if (static_cast<std::size_t>(size) < buffer.size()) return std::string(buffer.data(), size);
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

std::string cleanPath(const std::string& path) {
  const bool rooted = !path.empty() && path[0] == '/';
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at <= path.size()) {
    std::size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(at, end - at);
    at = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!rooted) {
        parts.push_back(part);  // a relative path keeps its leading ".."
      }
      continue;
    }
    parts.push_back(part);
  }
  std::string cleaned = rooted ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) cleaned += '/';
    cleaned += parts[i];
  }
  return cleaned.empty() ? "." : cleaned;
}

Result<std::string> canonical(const std::string& path) {
  if (path.empty() || path[0] != '/') return Error{"path must be absolute: " + path};
  // Every system call would end the path at the NUL and name another one.
  if (path.find('\0') != std::string::npos) return Error{"path holds a NUL byte: " + quoted(path)};

  // Walk the elements, replacing each link by its target and going on from
  // there; ".." in a target applies to the real folder reached so far.
  std::string resolved = "/";
  std::string rest = cleanPath(path);
  std::size_t at = 0;
  int links = 0;
  while (at < rest.size()) {
    while (at < rest.size() && rest[at] == '/') ++at;
    std::size_t end = rest.find('/', at);
    if (end == std::string::npos) end = rest.size();
    const std::string part = rest.substr(at, end - at);
    at = end;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      resolved = parentOf(resolved);
      continue;
    }
    const std::string next = joinPath(resolved, part);
    struct stat info {};
    if (::lstat(next.c_str(), &info) != 0) return systemError("lstat", next, errno);
    if (!S_ISLNK(info.st_mode)) {
      resolved = next;
      continue;
    }
    if (++links > kMaxLinks) return systemError("lstat", next, ELOOP);
    Result<std::string> target = readLink(next);
    if (!target) return target.error();
    if (!target->empty() && (*target)[0] == '/') resolved = "/";
    rest = *target + "/" + rest.substr(at);
    at = 0;
  }
  return resolved;
}

}  // namespace orvane::engine
