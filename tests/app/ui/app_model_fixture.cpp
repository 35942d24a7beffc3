/*
 * Scripts the engine's replies and builds the models that the UI tests drive. A harness is made
 * with default answers; services() then creates the seams, and start() builds a model from them. A
 * test scripts the engine before the run that should give the answer, lets the model act, and
 * calls settle() before it looks at the result. The free functions put together reply texts or
 * read back what is on disk.
 */
#include "tests/app/ui/app_model_fixture.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/core/configuration/configuration_store.h"
#include "tests/app/core/git_world.h"
#include "tests/app/core/patience.h"

namespace orvane::testing {

// The values go into the JSON unescaped, so callers pass text without quotes or backslashes.
QByteArray scanEntry(const QByteArray& path, const QByteArray& repoPath, const QByteArray& branch,
                     qint64 ahead) {
  return R"({"path":")" + path + R"(","repo_path":")" + repoPath + R"(","name":"r","branch":")" +
         branch + R"(","upstream":"refs/remotes/origin/)" + branch +
         R"(","head":"abc","ahead":)" + QByteArray::number(ahead) +
         R"(,"behind":0,"diverged":false,"dirty":false,"detached":false,"no_upstream":false,)" +
         R"("production":false,"commits":[]})";
}

// `errors` and `warnings` are JSON arrays already written out. Empty `warnings` leave the key out
// altogether, which differs from passing "[]".
QByteArray scanReport(const QByteArrayList& entries, const QByteArray& errors,
                      const QByteArray& warnings) {
  return "{\"repositories\":[" + entries.join(',') + "],\"errors\":" + errors +
         (warnings.isEmpty() ? QByteArray() : ",\"warnings\":" + warnings) + "}\n";
}

QByteArray found(const QByteArray& path) {
  // The line end is a literal of its own because a raw string would keep the backslash and the n
  // as two characters.
  return R"({"repository":{"path":")" + path + R"(","repo_path":")" + path + R"(","name":"n"}})" "\n";
}

FileStamp stampOf(const QString& path) {
  FileStamp stamp;
  struct stat info {};
  // A path that cannot be examined gives the default stamp, so two stamps of an absent file
  // compare equal.
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return stamp;
  stamp.inode = qint64(info.st_ino);
  // The cast comes before the product, which keeps it in 64 bits: 2 s and 5 ns give 2000000005.
  stamp.modifiedNanoseconds = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  QFile file(path);
  if (file.open(QIODevice::ReadOnly)) stamp.content = file.readAll();
  return stamp;
}

ModelHarness::ModelHarness()
    : agreement(std::make_shared<MemoryAgreementStore>(QString(kDate))),
      resourcesFolder(resources.path()) {
  resources.write("EULA.md", "# Agreement\n\nLast updated: " + QByteArray(kDate) +
                                 "\n\nUse it kindly.\n");
  engine.reply("list", "[]\n");
  engine.steps("cleanup-list", "out list\n");
  scanAnswers(scanReport({}));
}

AppModel& ModelHarness::start() {
  model = std::make_unique<AppModel>(services());
  return *model;
}

AppModelServices ModelHarness::services() {
  // The raw pointers are taken before ownership moves on. Each call makes a new timer and
  // framework and points `timer` and `updates` at those.
  auto manual = std::make_unique<ManualTimer>();
  timer = manual.get();
  auto framework = std::make_unique<RecordingUpdateFramework>();
  updates = framework.get();
  return AppModelServices{engine.client(), ConfigurationStore(configPath), agreement,
                          resourcesFolder,   std::move(framework),         presenter,
                          std::move(manual)};
}

bool ModelHarness::settle() const {
  return waitUntil([this] { return !model->isBusy() && !model->isCheckingSettings(); },
                   "the model's refresh, action or settings check to end");
}

void ModelHarness::scanAnswers(const QByteArray& report) const {
  engine.reply("scan", report);
  engine.steps("scan", "keep-config\nout scan\n");
}

void ModelHarness::answer(const QString& verb, int nth, const QByteArray& reply,
                          int status) const {
  // The number in the name keeps the replies of several runs apart: the second run of "push" with
  // status 0 gets the steps "out push-reply-2" and "exit 0".
  const QString name = verb + "-reply-" + QString::number(nth);
  engine.reply(name, reply);
  engine.steps(verb, nth, "out " + name.toUtf8() + "\nexit " + QByteArray::number(status) + "\n");
}

int ModelHarness::scans() const {
  return engine.folder.exists("count.scan") ? engine.folder.read("count.scan").trimmed().toInt()
                                            : 0;
}

std::unique_ptr<AppModel> modelOver(const GitWorld& world, const ModelHarness& harness) {
  auto model = std::make_unique<AppModel>(AppModelServices{
      world.client(), ConfigurationStore(world.configPath), harness.agreement,
      harness.resourcesFolder, nullptr, harness.presenter, std::make_unique<ManualTimer>()});
  // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
  EXPECT_TRUE(waitUntil([&] { return model->configurationLoaded() && !model->isBusy(); },
                        "the model to start"))
      << "the model never finished starting";
  return model;
}

// Loads through a store of its own, so it shows what reached the file and not what the model
// holds.
Configuration stored(const ModelHarness& harness) { return ConfigurationStore(harness.configPath).load(); }

}  // namespace orvane::testing
