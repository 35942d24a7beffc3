#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <memory>
#include <stdexcept>

namespace orvane {

// The environment handed to a child process, variable name to value.
using Environment = QMap<QString, QString>;

// Everything needed to start one child: standard input is always the null
// device, standard output and standard error always share one pipe.
struct ProcessRequest {
  QString program;
  QStringList arguments;
  Environment environment;
};

// How a child ended. Only a normal exit carries a meaningful code.
struct ProcessExit {
  bool normalExit = false;
  int code = -1;

  bool succeeded() const { return normalExit && code == 0; }
};

// A child that could not be started; the message is the platform's.
class LaunchFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One running child process, used from the thread that launched it, except
// for processGroup(), which is a plain number any thread may signal.
class ChildProcess {
 public:
  virtual ~ChildProcess() = default;
  // Blocks until output arrives; an empty result means end of output.
  virtual QByteArray read() = 0;
  // Blocks until the child has exited and been reaped.
  virtual ProcessExit wait() = 0;
  // Stops the child and its process group if the child still runs.
  virtual void terminate() = 0;
  // The id of the child's own process group (the child's pid); 0 if unknown.
  virtual pid_t processGroup() const = 0;
};

// Starts children; the seam through which tests can replace process creation.
class ProcessLauncher {
 public:
  virtual ~ProcessLauncher() = default;
  // Throws LaunchFailure when the child cannot be started.
  virtual std::unique_ptr<ChildProcess> launch(const ProcessRequest& request) = 0;
};

// Sends SIGTERM to the whole process group, never to a lone process of that
// number; a no-op for group 0, so that an unknown id can never reach our own
// group.
void terminateProcessGroup(pid_t group);

}  // namespace orvane
