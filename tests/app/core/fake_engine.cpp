/*
 * Drives a scripted engine through files in one temporary folder and watches what becomes of the
 * processes that tests start. Steps and replies are written before a run; the recorded arguments,
 * PATH, input and process ids are read back after it. Whether processes have ended is read from
 * /proc by polling, so these checks need Linux.
 */
#include "tests/app/core/fake_engine.h"

#include <QDir>
#include <QFile>

#include "app/core/discovery/discovery_event.h"
#include "app/core/engine_client/qt_process_launcher.h"
#include "tests/app/core/patience.h"

#include <cerrno>
#include <csignal>
#include <functional>
#include <future>
#include <thread>

namespace orvane::testing {

// Both paths are derived from the folder, which works because it is declared before them in the
// class. Only the temporary folder is created here; no configuration file is written.
FakeEngine::FakeEngine()
    : configPath(folder.filePath("config.json")), temporaryFolder(folder.filePath("tmp")) {
  QDir().mkpath(temporaryFolder);
}

void FakeEngine::steps(const QByteArray& steps) const { folder.write("steps", steps); }

void FakeEngine::steps(const QString& verb, const QByteArray& steps) const {
  folder.write("steps." + verb, steps);
}

// The most specific name carries verb and number: the second scan reads its steps from
// "steps.scan.2".
void FakeEngine::steps(const QString& verb, int nth, const QByteArray& steps) const {
  folder.write("steps." + verb + '.' + QString::number(nth), steps);
}

void FakeEngine::reply(const QString& name, const QByteArray& content) const {
  folder.write(name, content);
}

void FakeEngine::answer(const QByteArray& output, int status) const {
  reply("answer", output);
  // Replaces the steps set for every run. A status of 3 gives "out answer" followed by "exit 3".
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
  // Without this, splitting "scan\n--config\n" would yield a third, empty argument.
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

// The fields of /proc/PID/stat after the command name: state first, then
// parent, then process group. Empty when the process is gone.
QList<QByteArray> statFields(const QString& pid) {
  QFile stat("/proc/" + pid + "/stat");
  if (!stat.open(QIODevice::ReadOnly)) return {};
  const QByteArray line = stat.readAll();
  // The command name may itself hold spaces and parentheses, so the split starts after the last
  // one: "42 (a) b) S 1 42" gives S, 1, 42.
  return line.mid(line.lastIndexOf(')') + 2).split(' ');
}

// Gone, or a zombie that only waits for whoever adopted it to reap it.
bool ended(qint64 pid) {
  // Signal 0 only tests for existence. A zombie still passes that test, hence the look at its
  // state below.
  if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH) return true;
  const QList<QByteArray> fields = statFields(QString::number(pid));
  return fields.isEmpty() || fields[0] == "Z";
}

bool groupEnded(qint64 group) {
  for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QList<QByteArray> fields = statFields(pid);
    // Entries of /proc without a readable stat file give no fields and are skipped, as are
    // zombies. One live member is enough to keep the group.
    if (fields.size() > 2 && fields[0] != "Z" && fields[2].toLongLong() == group) return false;
  }
  return true;
}

}  // namespace

bool processGone(qint64 pid) {
  return pollUntil([&] { return ended(pid); });
}

bool processGroupGone(qint64 group) {
  return pollUntil([&] { return groupEnded(group); });
}

std::exception_ptr cancelAtFirstEvent(const EngineClient& client, const QStringList& folders,
                                      DiscoveryCancellation& cancellation) {
  std::promise<void> firstEvent, cancelled;
  std::exception_ptr outcome;
  std::thread worker([&] {
    bool announced = false;
    try {
      client.discover(folders, cancellation, [&](const DiscoveryEvent&) {
        // Later events pass straight through, since setting the promise a second time would throw.
        if (std::exchange(announced, true)) return;
        firstEvent.set_value();
        // Held until the cancel is in: a fast engine may otherwise have
        // finished its whole search before it.
        cancelled.get_future().wait();
      });
    } catch (...) {
      outcome = std::current_exception();
    }
    // Without this, the caller would wait forever for a first event that never came.
    if (!announced) firstEvent.set_value();  // a search that ended without events
  });
  firstEvent.get_future().wait();
  // The cancel must come before the release, or the worker could run on uncancelled. Joining then
  // makes the outcome readable; it stays null if the search returned normally.
  cancellation.cancel();
  cancelled.set_value();
  worker.join();
  return outcome;
}

std::unique_ptr<ChildProcess> RecordingLauncher::launch(const ProcessRequest& request) {
  auto child = QtProcessLauncher().launch(request);
  // Recorded at once, because the caller owns the child and may destroy it. A launch that throws
  // records nothing.
  groups.append(child->processGroup());
  return child;
}

}  // namespace orvane::testing
