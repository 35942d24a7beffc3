#include "app/core/configuration/configuration_store.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/core/foundation/user_facing_failure.h"
#include "app/core/foundation/error_description.h"
#include "app/core/foundation/json_reader.h"

namespace orvane {

namespace {

[[noreturn]] void failWithErrno(const char* what, const std::string& path) {
  const int code = errno;
  throw UserFacingFailure(QStringLiteral("%1 %2: %3")
                                    .arg(QLatin1String(what), QFile::decodeName(path.c_str()),
                                         QString::fromLocal8Bit(std::strerror(code))));
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { close(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  /// Closes now; false (with errno set) when the close reported a failure.
  bool close() {
    if (fd_ < 0) return true;
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0;
  }

 private:
  int fd_;
};

std::string readWholeFile(const std::string& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) failWithErrno("Could not open", path);
  std::string content;
  char buffer[65536];
  for (;;) {
    const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) failWithErrno("Could not read", path);
    if (count == 0) return content;
    content.append(buffer, std::size_t(count));
  }
}

/// Creates `folder` and its missing ancestors, each with mode 0700.
void createFolders(const std::string& folder) {
  struct stat info {};
  if (folder.empty() || ::stat(folder.c_str(), &info) == 0) return;
  const std::size_t slash = folder.rfind('/');
  if (slash != std::string::npos && slash > 0) createFolders(folder.substr(0, slash));
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    failWithErrno("Could not create the folder", folder);
  }
  // The umask may have taken bits away; state the mode exactly.
  if (::chmod(folder.c_str(), 0700) != 0) failWithErrno("Could not set the mode of", folder);
}

void writeAll(int fd, const std::string& bytes, const std::string& path) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) failWithErrno("Could not write", path);
    written += std::size_t(count);
  }
}

/// Writes into a temporary file beside `path` and moves it to `path`: with
/// `replace` over whatever is there, otherwise only when nothing is there
/// (false when something is, and nothing is written). The temporary file is
/// removed on every path.
bool writeAtomically(const std::string& path, const std::string& bytes, bool replace) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
  std::string temporary = path + ".XXXXXX";
  FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
  if (file.get() < 0) failWithErrno("Could not create a temporary file in", folder);
  try {
    // The mode is right before the new settings become visible.
    if (::fchmod(file.get(), 0600) != 0) failWithErrno("Could not set the mode of", temporary);
    writeAll(file.get(), bytes, temporary);
    if (::fsync(file.get()) != 0) failWithErrno("Could not write", temporary);
    if (!file.close()) failWithErrno("Could not write", temporary);
    if (replace) {
      if (::rename(temporary.c_str(), path.c_str()) != 0) failWithErrno("Could not replace", path);
    } else {
      // A link is made only where no item is, in one step.
      if (::link(temporary.c_str(), path.c_str()) != 0) {
        if (errno != EEXIST) failWithErrno("Could not create", path);
        ::unlink(temporary.c_str());
        return false;
      }
      ::unlink(temporary.c_str());
    }
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
  // Make the new name itself durable; the new file is in place either way.
  FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() >= 0) ::fsync(directory.get());
  return true;
}

/// Whether any item, a dangling link included, is at `path`.
bool itemExists(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0) return true;
  if (errno == ENOENT) return false;
  failWithErrno("Could not read", path);
}

std::string encoded(const Configuration& configuration) {
  return configuration.toJson().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) +
         "\n";
}

void createParentFolders(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0) createFolders(path.substr(0, slash));
}

}  // namespace

ConfigurationStore ConfigurationStore::appSupport() {
  // The engine's rule for its default path: a relative XDG_DATA_HOME is
  // ignored, as the XDG rules ask, so both sides name the same file.
  QString data = QFile::decodeName(qgetenv("XDG_DATA_HOME"));
  if (!data.startsWith(QLatin1Char('/'))) data = QDir::homePath() + QStringLiteral("/.local/share");
  return ConfigurationStore(data + QStringLiteral("/Orvane/config.json"));
}

Configuration ConfigurationStore::load() const {
  const std::string path = QFile::encodeName(url_).toStdString();
  // Any item at the path, a dangling link included, is read and may fail.
  if (!itemExists(path)) return Configuration();
  const std::string bytes = readWholeFile(path);
  return Configuration::fromJson(parseJson(QByteArrayView(bytes.data(), qsizetype(bytes.size()))));
}

Configuration ConfigurationStore::loadForChange() const {
  try {
    return load();
  } catch (const std::exception& error) {
    throw UserFacingFailure(QStringLiteral("Nothing is saved while ") + url_ +
                        QStringLiteral(" cannot be read: ") + errorDescription(error));
  }
}

ConfigurationUpdate ConfigurationStore::update(const ConfigurationChange& change) const {
  ConfigurationUpdate update{loadForChange(), {}};
  update.after = change(update.before);
  if (update.after != update.before) save(update.after);
  return update;
}

void ConfigurationStore::createWhenMissing() const {
  const std::string path = QFile::encodeName(url_).toStdString();
  if (itemExists(path)) return;
  createParentFolders(path);
  writeAtomically(path, encoded(Configuration()), false);
}

void ConfigurationStore::save(const Configuration& configuration) const {
  const std::string path = QFile::encodeName(url_).toStdString();
  createParentFolders(path);
  writeAtomically(path, encoded(configuration), true);
}

}  // namespace orvane
