#pragma once

// A model over the engine stand-in, an in-memory agreement store, a timer
// ticked by hand and a presenter that records what the model asked of it.

#include <QByteArray>
#include <QByteArrayList>
#include <QStringList>

#include <functional>
#include <string>
#include <memory>
#include <optional>

#include "app/core/agreement/memory_agreement_store.h"
#include "app/ui/model/app_model.h"
#include "tests/app/core/fake_engine.h"
#include "tests/app/core/patience.h"
#include "tests/app/core/temp_folder.h"
#include "tests/app/ui/recording_update_framework.h"

namespace orvane::testing {

class GitWorld;

class RecordingPresenter : public WindowPresenter {
 public:
  using FolderChoice = std::function<void(std::optional<QStringList>)>;

  void openAgreementWindow(AppModel&) override { calls.append("open agreement"); }
  void frontAgreementWindow() override { calls.append("front agreement"); }
  void closeAgreementWindow() override { calls.append("close agreement"); }
  void activateApplication() override { calls.append("activate"); }
  void chooseFolders(const QString& message, FolderChoice done) override {
    calls.append("choose folders: " + message);
    folderChoices.append(std::move(done));
  }
  void openFolder(const QString& path) override { calls.append("open folder: " + path); }

  QStringList calls;
  /// The completions of the folder panels opened so far, oldest first.
  QList<FolderChoice> folderChoices;
};

class ManualTimer : public RefreshTimer {
 public:
  void start(qint64 seconds, std::function<void()> tick) override {
    starts.append(seconds);
    tick_ = std::move(tick);
  }
  /// One tick of the schedule last started.
  void fire() const {
    if (tick_) tick_();
  }

  /// The interval of every start, in order.
  QList<qint64> starts;

 private:
  std::function<void()> tick_;
};

/// One scanned branch as the engine writes it.
QByteArray scanEntry(const QByteArray& path, const QByteArray& repoPath, const QByteArray& branch,
                     qint64 ahead = 0);
/// A scan reply with these entries, errors and (when given) warnings.
QByteArray scanReport(const QByteArrayList& entries, const QByteArray& errors = "[]",
                      const QByteArray& warnings = {});
/// The discovery line of a repository found at `path`.
QByteArray found(const QByteArray& path);

/// What shows that a file was written: every save renames a new file into
/// place (a new inode), and an edit in place changes the time or the bytes.
struct FileStamp {
  qint64 inode = -1;
  qint64 modifiedNanoseconds = -1;
  QByteArray content;
  bool operator==(const FileStamp&) const = default;
};
FileStamp stampOf(const QString& path);

class ModelHarness {
 public:
  /// An agreement accepted for its date, no configuration file yet, and an
  /// engine whose scans find nothing and whose cleanup lists are empty.
  ModelHarness();

  /// Builds the model, which starts up now.
  AppModel& start();
  /// The seams start() builds the model from, for a host that builds it.
  AppModelServices services();
  /// Waits until no refresh, action or settings check runs; throws GaveUp
  /// when that takes longer than the tests' patience.
  bool settle() const;

  /// What every later scan answers.
  void scanAnswers(const QByteArray& report) const;
  /// What the `nth` run of `verb` answers, and its exit status.
  void answer(const QString& verb, int nth, const QByteArray& reply, int status = 0) const;
  /// How many scans the engine ran so far.
  int scans() const;

  static constexpr const char* kDate = "1 March 2026";

  FakeEngine engine;
  TempFolder resources;  // holds EULA.md
  std::shared_ptr<MemoryAgreementStore> agreement;
  std::shared_ptr<RecordingPresenter> presenter = std::make_shared<RecordingPresenter>();
  QString resourcesFolder;
  QString configPath = engine.configPath;  // where the model's store keeps it
  ManualTimer* timer = nullptr;  // owned by the model once started
  RecordingUpdateFramework* updates = nullptr;  // the same
  std::unique_ptr<AppModel> model;
};

/// A model over the built engine and `world`'s configuration, with
/// `harness`'s agreement, resources and presenter, once it has started.
std::unique_ptr<AppModel> modelOver(const GitWorld& world, const ModelHarness& harness);

/// The configuration the harness's file holds now.
Configuration stored(const ModelHarness& harness);

}  // namespace orvane::testing
