#include "tests/app/core/fake_engine.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <csignal>

namespace orvane::testing {

FakeEngine::FakeEngine()
    : configPath(folder.filePath("config.json")), temporaryFolder(folder.filePath("tmp")) {
  QDir().mkpath(temporaryFolder);
}

void FakeEngine::steps(const QByteArray& steps) const { folder.write("steps", steps); }

void FakeEngine::steps(const QString& verb, const QByteArray& steps) const {
  folder.write("steps." + verb, steps);
}

void FakeEngine::steps(const QString& verb, int nth, const QByteArray& steps) const {
  folder.write("steps." + verb + '.' + QString::number(nth), steps);
}

void FakeEngine::reply(const QString& name, const QByteArray& content) const {
  folder.write(name, content);
}

void FakeEngine::answer(const QByteArray& output, int status) const {
  reply("answer", output);
  steps("out answer\nexit " + QByteArray::number(status) + "\n");
}

EngineClient FakeEngine::client(bool path) const {
  Environment environment{{"FAKE_ENGINE_DIR", folder.path()}};
  if (path) environment.insert("PATH", "/usr/bin:/bin");
  return EngineClient(ORVANE_TEST_DATA_DIR "/fake_engine.sh", configPath, environment, nullptr,
                      temporaryFolder);
}

int FakeEngine::runs() const {
  return int(QDir(folder.path()).entryList({"call-*"}, QDir::Files).size());
}

QStringList FakeEngine::arguments(int run) const {
  QString text = QString::fromUtf8(folder.read("call-" + QString::number(run)));
  text.chop(1);  // the newline after the last argument
  return text.split('\n');
}

QString FakeEngine::pathOf(int run) const {
  return QString::fromUtf8(folder.read("path-" + QString::number(run)));
}

QString FakeEngine::standardInputOf(int run) const {
  return QString::fromUtf8(folder.read("stdin-" + QString::number(run))).trimmed();
}

QList<qint64> FakeEngine::processes() const {
  QList<qint64> pids;
  for (const QByteArray& line : folder.read("pids").split('\n')) {
    if (!line.isEmpty()) pids.append(line.toLongLong());
  }
  return pids;
}

namespace {

// Gone, or a zombie that only waits for whoever adopted it to reap it.
bool ended(qint64 pid) {
  if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH) return true;
  QFile stat("/proc/" + QString::number(pid) + "/stat");
  if (!stat.open(QIODevice::ReadOnly)) return true;
  const QByteArray line = stat.readAll();
  const qsizetype close = line.lastIndexOf(')');
  return close >= 0 && line.mid(close + 2, 1) == "Z";
}

}  // namespace

bool processGone(qint64 pid) {
  for (int i = 0; i < 200; ++i) {
    if (ended(pid)) return true;
    QThread::msleep(25);
  }
  return false;
}

}  // namespace orvane::testing
