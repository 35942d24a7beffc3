#pragma once

// The engine stand-in data/fake_engine.sh, driven from one temporary folder:
// replies and steps go in, each run's arguments, PATH and standard input
// come out.

#include <QString>
#include <QStringList>

#include <exception>

#include "app/core/discovery/discovery_cancellation.h"
#include "app/core/engine_client/engine_client.h"
#include "tests/app/core/temp_folder.h"

namespace orvane::testing {

class FakeEngine {
 public:
  FakeEngine();

  /// The steps of every run ("out FILE", "sleep S", "exit N", ...), or of
  /// the runs of `verb`, or of its `nth` run only.
  void steps(const QByteArray& steps) const;
  void steps(const QString& verb, const QByteArray& steps) const;
  void steps(const QString& verb, int nth, const QByteArray& steps) const;
  /// A file the steps print with "out NAME".
  void reply(const QString& name, const QByteArray& content) const;
  /// The steps of every run: print `output` at once, end with `status`.
  void answer(const QByteArray& output, int status = 0) const;

  /// A client of this engine, its configuration and temporary folders inside
  /// the fake's folder. The environment holds PATH unless `path` is false.
  EngineClient client(bool path = true) const;

  int runs() const;
  /// The arguments of the n-th run (from 1).
  QStringList arguments(int run) const;
  QString pathOf(int run) const;
  QString standardInputOf(int run) const;
  /// Every process the runs recorded (the engine, and its background sleeps).
  QList<qint64> processes() const;

  TempFolder folder;
  QString configPath;
  QString temporaryFolder;
};

/// True when no process with this id exists any more, waiting for the
/// system to reap it (at most the tests' patience).
bool processGone(qint64 pid);
/// The same for every process of a process group.
bool processGroupGone(qint64 group);

/// Runs a search on a worker thread and cancels it from this thread as soon
/// as its first event arrived; returns how the search ended.
std::exception_ptr cancelAtFirstEvent(const EngineClient& client, const QStringList& folders,
                                      DiscoveryCancellation& cancellation);

/// Launches through QProcess and keeps the process group of every child.
class RecordingLauncher : public ProcessLauncher {
 public:
  std::unique_ptr<ChildProcess> launch(const ProcessRequest& request) override;
  QList<qint64> groups;
};

}  // namespace orvane::testing
