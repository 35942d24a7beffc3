#pragma once

// The one running application of a user. A desktop lets an executable start
// any number of times; each copy would show its own tray icon and save its
// own settings over the others'. So the first launch holds a lock in the
// user's runtime folder and listens on a local socket beside it; a later
// launch hands its request over that socket to the one running and ends.

#include <QDeadlineTimer>
#include <QObject>
#include <QString>

#include <chrono>
#include <stdexcept>

class QLocalServer;
class QLocalSocket;

namespace orvane {

/// Neither holding the instance nor reaching the one that holds it worked;
/// the message is for the user.
class SingleInstanceFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  enum class Claim {
    /// This process is the one instance now and receives later requests.
    Holding,
    /// Another process is; it took the request, and this one should end.
    HandedOver,
  };

  /// The instance `name` of the user whose runtime folder is `folder`: the
  /// files "<name>.lock" and "<name>.socket" there. An empty folder (the
  /// desktop names none) guards nothing: every claim holds.
  SingleInstance(QString folder, const QString& name, QObject* parent = nullptr);
  /// Stops listening and lets the next launch hold the instance.
  ~SingleInstance() override;

  /// Becomes the one instance, or hands `request` (one line of text) to the
  /// one running. Waits while another launch holds the instance but does not
  /// listen yet, or is ending; throws SingleInstanceFailure when that lasts
  /// longer than `patience`. A holder that says it is quitting is waited for
  /// as long as it says so, and then this process holds the instance.
  /// Blocks: call before the event loop runs.
  Claim claim(const QString& request,
              std::chrono::milliseconds patience = std::chrono::seconds(30));

  /// This process is quitting: from now on a later launch is told so,
  /// takes nothing from here, and waits to hold the instance itself.
  void stopTakingRequests();

  QString lockPath() const;
  QString socketPath() const;

 signals:
  /// What a later launch handed over while this process holds the instance.
  void requestReceived(const QString& request);
  /// A later launch was told that this process is quitting.
  void launchTurnedAway();

 private:
  enum class HandOver { Taken, HolderQuitting, Unanswered };

  HandOver handOver(const QString& request, const QDeadlineTimer& deadline) const;
  bool takeLock();
  void listen();
  void answer(QLocalSocket* socket);
  /// Marks a file of the instance as in use, so that the desktop's cleaner
  /// of the runtime folder leaves it there while this process runs.
  static void keepFromCleaner(const QString& path);

  QString folder_;
  QString name_;
  int lock_ = -1;
  QLocalServer* server_ = nullptr;
  bool quitting_ = false;
};

}  // namespace orvane
