#include "app/core/engine_client/qt_process_launcher.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>

#include <unistd.h>

namespace orvane {
namespace {

class QtChildProcess : public ChildProcess {
 public:
  explicit QtChildProcess(const ProcessRequest& request) {
    process_.setProgram(request.program);
    process_.setArguments(request.arguments);
    QProcessEnvironment environment;
    for (auto it = request.environment.begin(); it != request.environment.end(); ++it) {
      environment.insert(it.key(), it.value());
    }
    process_.setProcessEnvironment(environment);
    process_.setStandardInputFile(QProcess::nullDevice());
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // A child that cannot lead a group of its own does not run: cancelling
    // signals the group alone.
    process_.setChildProcessModifier([] {
      if (::setpgid(0, 0) != 0) ::_exit(127);
    });
  }

  // A child still running here (its caller is unwinding) is stopped with its
  // whole group and reaped, so no process outlives its request.
  ~QtChildProcess() override {
    if (process_.state() == QProcess::NotRunning) return;
    if (group_ > 0) ::kill(-group_, SIGKILL);
    process_.kill();
    process_.waitForFinished(-1);
  }

  void start() {
    process_.start();
    if (!process_.waitForStarted(-1)) throw LaunchFailure(process_.errorString().toStdString());
    group_ = static_cast<pid_t>(process_.processId());
  }

  QByteArray read() override {
    for (;;) {
      QByteArray bytes = process_.readAll();
      if (!bytes.isEmpty() || process_.state() == QProcess::NotRunning) return bytes;
      // False once the child has gone; what it left is collected above.
      if (!process_.waitForReadyRead(-1) && process_.state() != QProcess::NotRunning) {
        return process_.readAll();
      }
    }
  }

  ProcessExit wait() override {
    if (process_.state() != QProcess::NotRunning) process_.waitForFinished(-1);
    return ProcessExit{process_.exitStatus() == QProcess::NormalExit, process_.exitCode()};
  }

  void terminate() override {
    // Once Qt has reaped the child its id may belong to another process.
    if (process_.state() != QProcess::NotRunning) terminateProcessGroup(group_);
  }

  pid_t processGroup() const override { return group_; }

 private:
  QProcess process_;
  pid_t group_ = 0;
};

}  // namespace

std::unique_ptr<ChildProcess> QtProcessLauncher::launch(const ProcessRequest& request) {
  auto child = std::make_unique<QtChildProcess>(request);
  child->start();
  return child;
}

}  // namespace orvane
