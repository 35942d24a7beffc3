/*
 * Checks two path functions against a real folder tree on disk: one turns a path into its
 * canonical text, the other tells whether a path lies in a folder. The fixture builds a new tree
 * with a symbolic link for each test, and expected paths are written under that tree's own real
 * path. They therefore hold even where the temporary folder is itself reached through a link. The
 * relative-path test moves the whole process to another current folder and moves it back at the
 * end.
 */
#include "app/core/configuration/file_system_path.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cstdlib>
#include <unistd.h>

#include "tests/app/core/temporary_folder.h"

namespace orvane {
namespace {

/// A real folder "real/sub" reached also through the link "link" -> "real".
class FileSystemPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.ok());
    ASSERT_TRUE(QDir().mkpath(folder.path("real/sub")));
    // The link's target is the relative text "real", which resolves against the folder that holds
    // the link.
    ASSERT_EQ(::symlink("real", QFile::encodeName(folder.path("link")).constData()), 0);
    // Given a null buffer, realpath allocates the result with malloc, so it is copied into root
    // and then released with free.
    char* resolved = realpath(QFile::encodeName(folder.path()).constData(), nullptr);
    ASSERT_NE(resolved, nullptr);
    root = QFile::decodeName(resolved);
    std::free(resolved);
  }
  TemporaryFolder folder;
  QString root;  // the temporary folder's own real path
};

TEST_F(FileSystemPathTest, ResolvesLinksAndFoldsTheMissingTail) {
  struct Case {
    QString path;
    QString expected;
  };
  // In "link/missing/../x" the link becomes real, the absent "missing" is kept as text and taken
  // off again by "..", which leaves real/x. Forty ".." climb past the top and stay at "/".
  const Case cases[] = {
      {folder.path("link"), root + "/real"},
      {folder.path("link/sub/"), root + "/real/sub"},
      {folder.path("link//sub/./"), root + "/real/sub"},
      {folder.path("link/missing/deeper"), root + "/real/missing/deeper"},
      {folder.path("link/missing/../x"), root + "/real/x"},
      {folder.path("link/missing/./x/."), root + "/real/missing/x"},
      {folder.path("link/sub/../sub/gone"), root + "/real/sub/gone"},
      {folder.path("real/missing") + QString("/..").repeated(40), "/"},
      {"/", "/"},
      {"//", "/"},
      {"/nonexistent-orvane-top/a/..", "/nonexistent-orvane-top"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileSystemPath::canonical(c.path), c.expected) << c.path.toStdString();
  }
}

TEST_F(FileSystemPathTest, RelativePathsStartAtTheCurrentFolder) {
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(folder.path("link")));
  EXPECT_EQ(FileSystemPath::canonical("sub"), root + "/real/sub");
  EXPECT_EQ(FileSystemPath::canonical("../link/new"), root + "/real/new");
  EXPECT_EQ(FileSystemPath::canonical(""), root + "/real");
  QDir::setCurrent(previous);
}

TEST_F(FileSystemPathTest, ContainsComparesCanonicalComponents) {
  // "realm" begins with the letters of "real", so a plain text prefix test would wrongly put it
  // inside.
  ASSERT_TRUE(QDir().mkpath(folder.path("realm")));
  struct Case {
    QString path;
    QString folder;
    bool expected;
  };
  const Case cases[] = {
      {folder.path("real"), folder.path("link/"), true},
      {folder.path("link/sub/missing"), folder.path("real"), true},
      {folder.path("realm"), folder.path("real"), false},
      {folder.path("real"), folder.path("real/sub"), false},
      {folder.path("REAL"), folder.path("real"), false},
      {folder.path("real/sub/.."), folder.path("real/sub"), false},
      {folder.path("anything"), "/", true},
      {"/", "/", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileSystemPath::contains(c.path, c.folder), c.expected)
        << c.path.toStdString() << " in " << c.folder.toStdString();
  }
}

}  // namespace
}  // namespace orvane
