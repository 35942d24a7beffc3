/*
 * Checks how the accepted agreement date is kept on disk: its exact bytes, its permissions, its
 * default place, and the failures raised when it cannot be read or written. The tests look at the
 * file directly as well as through the store, so a mistake shared by saving and loading would
 * still show.
 */
#include "app/platform/agreement_file_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tests/app/core/temporary_folder.h"

namespace orvane {
namespace {

// The permission bits, as the system keeps them.
unsigned mode(const QString& path) {
  struct stat status {};
  EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
  // The mask drops the file type bits, so a private file compares equal to 0600.
  return status.st_mode & 07777;
}

void write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // ASSERT needs a void function and leaves only this helper; the calling test goes on.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QByteArray read(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return file.readAll();
}

TEST(AgreementFileStoreTest, KeepsTheDateInAPrivateFileInAPrivateFolder) {
  TemporaryFolder folder;
  const QString path = folder.path("config/Orvane/accepted-eula-date");
  AgreementFileStore store(path);
  EXPECT_EQ(store.loadAcceptedDate(), std::nullopt);

  store.saveAcceptedDate(QStringLiteral("1 January 2024"));
  // The second date is shorter, 10 bytes against 14, so anything left of the first would show.
  store.saveAcceptedDate(QStringLiteral("5 May 2025"));
  EXPECT_EQ(read(path), QByteArray("5 May 2025"));  // the bytes alone, replaced
  EXPECT_EQ(mode(path), 0600u);
  EXPECT_EQ(mode(QFileInfo(path).path()), 0700u);
  // Hidden files are listed too, so a leftover temporary file would be seen.
  EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden),
            QStringList({"accepted-eula-date"}));
  EXPECT_EQ(AgreementFileStore(path).loadAcceptedDate(), QStringLiteral("5 May 2025"));
}

TEST(AgreementFileStoreTest, AnEmptyOrUndecodableFileFailsAndIsLeftAlone) {
  TemporaryFolder folder;
  const QString path = folder.path("accepted-eula-date");
  // The byte FF never occurs in valid UTF-8.
  for (const QByteArray& bytes : {QByteArray(), QByteArray("5 May \xFF 2025")}) {
    SCOPED_TRACE(bytes.toHex().toStdString());
    write(path, bytes);
    EXPECT_THROW(AgreementFileStore(path).loadAcceptedDate(), AgreementStoreFailure);
    EXPECT_EQ(read(path), bytes);
  }
}

TEST(AgreementFileStoreTest, AFileThatCannotBeWrittenFailsNamingItsPlace) {
  TemporaryFolder folder;
  // A folder where the file should be.
  const QString path = folder.path("accepted-eula-date");
  ASSERT_TRUE(QDir().mkpath(path));
  try {
    AgreementFileStore(path).saveAcceptedDate(QStringLiteral("5 May 2025"));
    FAIL() << "saved";
  } catch (const AgreementStoreFailure& failure) {
    EXPECT_TRUE(failure.message().contains(path)) << failure.what();
  }
}

TEST(AgreementFileStoreTest, DefaultPathIsUnderTheConfigFolder) {
  const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", "/somewhere/config");
  EXPECT_EQ(AgreementFileStore::defaultPath(), "/somewhere/config/Orvane/accepted-eula-date");
  // The variable belongs to the whole process, so it is put back for later tests; an empty value
  // is treated as unset.
  if (saved.isEmpty()) {
    qunsetenv("XDG_CONFIG_HOME");
  } else {
    qputenv("XDG_CONFIG_HOME", saved);
  }
}

}  // namespace
}  // namespace orvane
