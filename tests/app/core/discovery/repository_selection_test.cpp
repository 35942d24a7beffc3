/*
 * Checks how a selection gathers the repositories of a search, tracks which are chosen, and turns
 * the outcome into a configuration. The tests play the search themselves: they pass results to
 * receive(), then set the public fields for choices, issues and the end of the search. applying()
 * comes last and returns a changed configuration, which is compared with the expected one. Real
 * folders, links and worktrees are made where different spellings must be recognised as one place;
 * the other tests use invented paths.
 */
#include "app/core/discovery/repository_selection.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "tests/app/core/git_world.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/core/temp_folder.h"

namespace orvane {
namespace {

// The name is the last part of repoPath, not of path: found("/w/b-wt", "/w/b") is named "b".
DiscoveredRepository found(const QString& path, const QString& repoPath) {
  return DiscoveredRepository{path, repoPath, repoPath.section('/', -1)};
}

TEST(RepositorySelectionTest, StartsSearchingWithNothingChosen) {
  const RepositorySelection selection({"/w"});
  EXPECT_EQ(selection.folders, QStringList({"/w"}));
  EXPECT_TRUE(selection.watchFolders);
  EXPECT_TRUE(selection.isSearching);
  EXPECT_FALSE(selection.canAdd());
  // Equal folders do not give equal ids, so two selections of one folder can be told apart.
  EXPECT_NE(selection.id, RepositorySelection({"/w"}).id);
}

TEST(RepositorySelectionTest, ReceiveChoosesNewRepositoriesAndKeepsTheUsersChoice) {
  RepositorySelection selection({"/w"});
  selection.receive(found("/w/a", "/w/a"));
  selection.receive(found("/w/b", "/w/b"));
  EXPECT_EQ(selection.selected, (QSet<QString>{"/w/a", "/w/b"}));
  selection.selected.remove("/w/a");
  // Matched by repoPath, so the worktree neither adds a row nor brings back the choice just
  // removed; the row keeps the path that came first.
  selection.receive(found("/w/a-worktree", "/w/a"));  // the same repository again
  EXPECT_EQ(selection.repositories,
            QList<DiscoveredRepository>({found("/w/a", "/w/a"), found("/w/b", "/w/b")}));
  EXPECT_EQ(selection.selected, (QSet<QString>{"/w/b"}));
  // One repository is chosen, but nothing can be added while the search still runs.
  EXPECT_FALSE(selection.canAdd());
  selection.isSearching = false;
  EXPECT_TRUE(selection.canAdd());
}

TEST(RepositorySelectionTest, IssueSummaryCountsCanonicalPaths) {
  testing::TempFolder folder;
  QDir().mkpath(folder.filePath("real"));
  QFile::link(folder.filePath("real"), folder.filePath("link"));
  RepositorySelection selection({folder.path()});
  EXPECT_EQ(selection.issueSummary(), "0 folders couldn't be read");
  // Both paths lead to the folder "real", so two issues count as one folder. The two paths
  // appended below bring the count to 3.
  selection.issues = {{folder.filePath("real"), "denied"}, {folder.filePath("link/"), "denied"}};
  EXPECT_EQ(selection.issueSummary(), "1 folder couldn't be read");
  selection.issues.append(ScanIssue{"/x", "denied"});
  selection.issues.append(ScanIssue{"/y", "denied"});
  EXPECT_EQ(selection.issueSummary(), "3 folders couldn't be read");
}

// Here a, b and d are chosen and c is not. Watched folders take the path where a repository was
// found, "/w/b-wt", while exclusions and the order take its repoPath, "/w/b".
TEST(RepositorySelectionTest, ApplyingWithoutWatchingFoldersAddsTheChosenRepositories) {
  RepositorySelection selection({"/w"});
  selection.watchFolders = false;
  selection.receive(found("/w/a", "/w/a"));
  selection.receive(found("/w/b-wt", "/w/b"));
  selection.receive(found("/w/c", "/w/c"));
  selection.receive(found("/w/d", "/w/d"));
  selection.selected.remove("/w/c");
  Configuration configuration({"/w/a/"}, {"/prod"}, 30);
  configuration.excludedRepos = {"/w/b", "/elsewhere", "/w/b"};
  configuration.repositoryOrder = {"/w/d"};

  Configuration expected = configuration;
  expected.watchedFolders = {"/w/a/", "/w/b-wt", "/w/d"};  // "/w/a" is already watched
  // Both entries for the chosen b go, the unrelated one stays, and the unchosen c is added.
  expected.excludedRepos = {"/elsewhere", "/w/c"};
  // The existing order comes first; a and b follow as they were found, and d is not repeated.
  expected.repositoryOrder = {"/w/d", "/w/a", "/w/b"};
  EXPECT_EQ(selection.applying(configuration), expected);
}

TEST(RepositorySelectionTest, ExclusionsAreLiftedAndKeptByRepositoryHoweverTheyAreSpelled) {
  testing::GitWorld world;
  const QString b = world.makeRepo("ws/b");
  // A worktree of b, so an exclusion written with its path excludes b as well.
  world.git(b, {"worktree", "add", "-q", world.path("ws/b-side"), "-b", "side"});
  const QString c = world.makeRepo("ws/c");
  const QString d = world.makeRepo("ws/d");
  RepositorySelection selection({world.path("ws")});
  for (const QString& repository : {b, c, d}) selection.receive(found(repository, repository));
  selection.selected = {b};
  Configuration configuration({world.path("ws")}, {}, 60);
  configuration.excludedRepos = {b + "/", "/elsewhere", world.path("ws/b-side"), c + "/"};

  // b is chosen: no entry excludes it any more; c stays excluded as written; d joins.
  EXPECT_EQ(selection.applying(configuration).excludedRepos,
            QStringList({"/elsewhere", c + "/", d}));
}

TEST(RepositorySelectionTest, ApplyingWatchedFoldersSkipsAnUnreadableOne) {
  testing::TempFolder folder;
  QDir().mkpath(folder.filePath("good/a"));
  QDir().mkpath(folder.filePath("bad/b"));
  QFile::link(folder.filePath("good"), folder.filePath("good-link"));
  RepositorySelection selection({folder.filePath("good"), folder.filePath("bad")});
  selection.receive(found(folder.filePath("good/a"), folder.filePath("good/a")));
  selection.receive(found(folder.filePath("bad/b"), folder.filePath("bad/b")));
  // The issue's trailing slash must not hide that it concerns the chosen folder "bad". That folder
  // is then not watched as a whole; its repository bad/b is watched by itself.
  selection.issues = {{folder.filePath("bad/"), "permission denied"}};

  // Already watched under another form of the same canonical path.
  const Configuration configuration({folder.filePath("good-link")}, {}, 60);
  EXPECT_EQ(selection.applying(configuration).watchedFolders,
            QStringList({folder.filePath("good-link"), folder.filePath("bad/b")}));

  // With nothing watched yet, "good" is added under its own path and stands for good/a too.
  const Configuration empty;
  EXPECT_EQ(selection.applying(empty).watchedFolders,
            QStringList({folder.filePath("good"), folder.filePath("bad/b")}));
}

}  // namespace
}  // namespace orvane
