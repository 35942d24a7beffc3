#pragma once

// A fresh folder from mkdtemp for one test, removed with everything in it
// afterwards (modes are restored first, so a test may lock parts of it).

#include <QFile>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <string>

class TemporaryFolder {
 public:
  TemporaryFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/orvane-core-XXXXXX";
    if (char* made = mkdtemp(pattern.data())) path_ = made;
  }
  ~TemporaryFolder() {
    namespace fs = std::filesystem;
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (auto entry = fs::recursive_directory_iterator(path_, ignored);
         entry != fs::recursive_directory_iterator(); entry.increment(ignored)) {
      if (entry->is_directory(ignored) && !entry->is_symlink(ignored)) {
        fs::permissions(entry->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
      }
    }
    fs::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  bool ok() const { return !path_.empty(); }
  /// The folder's path, or a path inside it.
  QString path(const QString& relative = {}) const {
    const QString root = QFile::decodeName(path_.c_str());
    return relative.isEmpty() ? root : root + QLatin1Char('/') + relative;
  }

 private:
  std::string path_;
};
