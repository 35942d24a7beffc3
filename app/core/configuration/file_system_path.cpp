/*
 * Brings paths into one canonical text and tests containment on such texts. canonicalBytes() makes
 * the path absolute, then walks up until realpath(3) succeeds, setting aside the last component at
 * each step; these are then put back below the resolved ancestor. This work is done on encoded
 * bytes, and canonical() alone converts from and to QString.
 */
#include "app/core/configuration/file_system_path.h"

#include <QFile>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace orvane::FileSystemPath {

namespace {

std::string currentFolder() {
  // Given a null buffer, getcwd allocates the text itself, hence the free. When it fails, "/"
  // stands in, so the result is still absolute.
  std::unique_ptr<char, decltype(&std::free)> folder(getcwd(nullptr, 0), &std::free);
  return folder ? std::string(folder.get()) : std::string("/");
}

void dropTrailingSlashes(std::string& path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
}

std::string absolute(const std::string& path) {
  std::string result = path;
  if (result.empty() || result.front() != '/') {
    std::string base = currentFolder();
    dropTrailingSlashes(base);
    // The root already ends in a slash; joining it like other folders would give "//name".
    result = base == "/" ? "/" + result : base + "/" + result;
  }
  dropTrailingSlashes(result);
  return result;
}

bool realPath(const std::string& path, std::string& resolved) {
  std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
  if (!real) return false;
  resolved = real.get();
  return true;
}

std::vector<std::string> components(const std::string& path) {
  std::vector<std::string> result;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) result.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return result;
}

std::string canonicalBytes(const std::string& given) {
  std::string current = absolute(given);
  std::vector<std::string> missing;  // deepest component first
  std::string resolved;
  while (!realPath(current, resolved)) {
    const std::size_t slash = current.rfind('/');
    std::string parent = slash == std::string::npos ? std::string() : current.substr(0, slash);
    dropTrailingSlashes(parent);
    if (parent.empty() && slash == 0) parent = "/";
    // The parent of "/" is "/" again, which ends the walk when not even the root resolves.
    if (parent.empty() || parent == current) return current;
    missing.push_back(current.substr(slash + 1));
    current = parent;
  }
  std::vector<std::string> parts = components(resolved);
  // The deepest component was set aside first, so reverse order rebuilds from the top. With only
  // "/a" existing, "/a/x/../y" sets aside "y", ".." and "x"; going back, "x" is added, ".." takes
  // it off again and "y" follows, giving "/a/y".
  for (auto component = missing.rbegin(); component != missing.rend(); ++component) {
    if (*component == "." || component->empty()) continue;
    if (*component == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(*component);
  }
  std::string result;
  for (const std::string& part : parts) result += "/" + part;
  return result.empty() ? std::string("/") : result;
}

}  // namespace

QString canonical(const QString& path) {
  return QFile::decodeName(QByteArray::fromStdString(canonicalBytes(QFile::encodeName(path).toStdString())));
}

bool contains(const QString& path, const QString& folder) {
  const QString canonicalPath = canonical(path);
  const QString canonicalFolder = canonical(folder);
  if (canonicalPath == canonicalFolder) return true;
  // Adding a slash to "/" would give "//", with which no canonical path begins.
  const QString prefix =
      canonicalFolder == QLatin1String("/") ? canonicalFolder : canonicalFolder + QLatin1Char('/');
  return canonicalPath.startsWith(prefix);
}

}  // namespace orvane::FileSystemPath
