#include "tests/app/ui/view_fixture.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "app/core/configuration_store.h"

namespace orvane::testing {

QByteArray row(const QByteArray& path, const nlohmann::json& changes, const QByteArray& branch,
               const QByteArray& repoPath) {
  nlohmann::json entry = nlohmann::json::parse(
      scanEntry(path, repoPath.isEmpty() ? path : repoPath, branch).toStdString());
  if (changes.is_object()) entry.update(changes);
  return QByteArray::fromStdString(entry.dump());
}

nlohmann::json candidate(const QString& path, const QString& branch, bool dirty) {
  return {{"path", path.toStdString()},
          {"branch", branch.toStdString()},
          {"name", "r"},
          {"files", dirty ? nlohmann::json::array({"notes.txt", "build/out.o"})
                          : nlohmann::json::array()},
          {"token", dirty ? "tok" : ""},
          {"dirty", dirty}};
}

ViewWorld::ViewWorld(const QByteArrayList& rows, const nlohmann::json& candidates,
                     const Configuration& stored, const QByteArray& errors) {
  ConfigurationStore(harness.configPath).save(stored);
  harness.answer("cleanup-list", 1, QByteArray::fromStdString(candidates.dump()) + "\n");
  scans(rows, errors);
  harness.start();
  EXPECT_TRUE(harness.settle());
}

void ViewWorld::scans(const QByteArrayList& rows, const QByteArray& errors) const {
  harness.scanAnswers(scanReport(rows, errors));
}

QString visibleText(const QWidget& parent, const QString& name) {
  const auto* label = visibleChild<QLabel>(&parent, name);
  return label ? label->text() : QStringLiteral("<none>");
}

}  // namespace orvane::testing
