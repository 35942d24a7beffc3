/*
 * Tests how the stored repository order is applied to rows and how it is brought up to date after
 * a scan. Ordering returns a new list and leaves the configuration alone, whereas reconciling
 * changes the configuration in place. Short names stand for rows and single letters for
 * repositories, and the helpers turn them into the paths that the code under test compares.
 */
#include "app/core/scan/repository_ordering.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// A row named "<repository><n>", e.g. "A1" for the first row of /r/A.
Repository row(const QString& name) {
  Repository repository;
  // "A2" becomes repository /r/A with its row at /r/A/wt2. Only the first character names the
  // repository, so it has to be a single letter.
  repository.repoPath = QStringLiteral("/r/") + name.left(1);
  repository.path = repository.repoPath + QStringLiteral("/wt") + name.mid(1);
  repository.name = name;
  repository.branch = QStringLiteral("main");
  return repository;
}

QList<Repository> rows(const QStringList& names) {
  QList<Repository> list;
  for (const QString& name : names) list.append(row(name));
  return list;
}

QStringList names(const QList<Repository>& repositories) {
  QStringList list;
  for (const Repository& repository : repositories) list.append(repository.name);
  return list;
}

QStringList paths(const QStringList& letters) {
  QStringList list;
  for (const QString& letter : letters) list.append(QStringLiteral("/r/") + letter);
  return list;
}

// Rows of one repository stay together, and repositories missing from the stored order follow by
// first appearance. With C, B, C, Z stored and A1, B1, C1, B2 given, C1 comes first, then B1 and
// B2, then A1; the repeated C and the absent Z add nothing.
TEST(RepositoryOrderingTest, OrdersRowsByStoredOrderThenFirstOccurrence) {
  struct Case {
    QStringList order;
    QStringList given;
    QStringList expected;
  };
  const Case cases[] = {
      {{}, {"A1", "B1", "A2"}, {"A1", "A2", "B1"}},
      {{"B"}, {"A1", "B1", "A2"}, {"B1", "A1", "A2"}},
      {{"C", "B", "C", "Z"}, {"A1", "B1", "C1", "B2"}, {"C1", "B1", "B2", "A1"}},
      {{"A"}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given.join(u',').toStdString());
    Configuration configuration;
    configuration.repositoryOrder = paths(c.order);
    Configuration before = configuration;
    EXPECT_EQ(names(orderedRepositories(configuration, rows(c.given))), c.expected);
    EXPECT_EQ(configuration, before);
  }
}

// A partial scan cannot show that a repository is gone, so Z keeps its place; a complete one drops
// it. Found repositories not yet stored are appended once in the order found, and repeats in the
// stored order are removed.
TEST(RepositoryOrderingTest, ReconcilesTheStoredOrderWithFoundRepositories) {
  struct Case {
    QStringList order;
    QStringList found;
    bool complete;
    QStringList expected;
  };
  const Case cases[] = {
      {{"Z", "A"}, {"B1", "A1", "B2"}, false, {"Z", "A", "B"}},
      {{"Z", "A"}, {"B1", "A1", "B2"}, true, {"A", "B"}},
      {{"A", "B", "A"}, {}, true, {}},
      {{"A", "B", "A"}, {}, false, {"A", "B"}},
      {{}, {"C1", "A1", "C2"}, true, {"C", "A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order.join(u',').toStdString() + (c.complete ? " complete" : " partial"));
    Configuration configuration;
    configuration.repositoryOrder = paths(c.order);
    configuration.watchedFolders = {QStringLiteral("/r")};
    reconcileRepositories(configuration, rows(c.found), c.complete);
    EXPECT_EQ(configuration.repositoryOrder, paths(c.expected));
    EXPECT_EQ(configuration.watchedFolders, QStringList{QStringLiteral("/r")});

    // Reconciling again with the same rows must change nothing, so repeated scans leave a settled
    // order as it is.
    Configuration settled = configuration;
    reconcileRepositories(settled, rows(c.found), c.complete);
    EXPECT_EQ(settled, configuration);
  }
}

}  // namespace
}  // namespace orvane
