#pragma once

#include <QString>

namespace orvane::testing {

/// A canonical folder from mkdtemp, removed with its content on destruction.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const QString& path() const { return path_; }
  QString filePath(const QString& relative) const { return path_ + '/' + relative; }
  /// Writes `content` to `relative`, creating its folders.
  void write(const QString& relative, const QByteArray& content) const;
  QByteArray read(const QString& relative) const;
  bool exists(const QString& relative) const;

 private:
  QString path_;
};

}  // namespace orvane::testing
