#include "app/platform/single_instance.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {
namespace {

// A request is one short line; a peer that sends more is not a launch of ours.
constexpr qint64 kLongestRequest = 4096;
const QByteArray kTaken = "ok";
const QByteArray kQuitting = "quitting";
// How often a launch looks again while another holds the instance but
// cannot be reached yet.
constexpr unsigned long kRetryMs = 50;

int remainingMs(const QDeadlineTimer& deadline) {
  return static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 0, INT_MAX));
}

QString describeErrno() { return QString::fromLocal8Bit(std::strerror(errno)); }

}  // namespace

SingleInstance::SingleInstance(QString folder, const QString& name, QObject* parent)
    : QObject(parent), folder_(std::move(folder)), name_(name) {}

SingleInstance::~SingleInstance() {
  // The socket goes before the lock, so that whoever takes the lock next
  // finds nobody listening.
  if (server_) server_->close();
  if (lock_ >= 0) ::close(lock_);
}

QString SingleInstance::lockPath() const { return QDir(folder_).filePath(name_ + ".lock"); }

QString SingleInstance::socketPath() const { return QDir(folder_).filePath(name_ + ".socket"); }

SingleInstance::Claim SingleInstance::claim(const QString& request,
                                            std::chrono::milliseconds patience) {
  if (folder_.isEmpty()) return Claim::Holding;
  QDeadlineTimer deadline(patience);
  for (;;) {
    switch (handOver(request, deadline)) {
      case HandOver::Taken:
        return Claim::HandedOver;
      case HandOver::HolderQuitting:
        // It lets go once its last action has ended, however long that takes.
        deadline = QDeadlineTimer(patience);
        break;
      case HandOver::Unanswered:
        break;
    }
    if (takeLock()) {
      listen();
      return Claim::Holding;
    }
    // The holder is starting and not listening yet, or ending and no longer
    // listening: either way it answers or lets go soon.
    if (deadline.hasExpired()) {
      throw SingleInstanceFailure(
          tr("orvane is already running but does not answer. Quit it and try again.")
              .toStdString());
    }
    QThread::msleep(kRetryMs);
  }
}

SingleInstance::HandOver SingleInstance::handOver(const QString& request,
                                                  const QDeadlineTimer& deadline) const {
  QLocalSocket socket;
  socket.connectToServer(socketPath());
  if (!socket.waitForConnected(remainingMs(deadline))) return HandOver::Unanswered;
  QByteArray line = request.toUtf8();
  line.replace('\n', ' ');
  socket.write(line + '\n');
  while (!socket.canReadLine()) {
    // Closed unanswered: the holder is ending, and the lock is free soon.
    if (!socket.waitForReadyRead(remainingMs(deadline))) return HandOver::Unanswered;
  }
  const QByteArray answer = socket.readLine().trimmed();
  if (answer == kTaken) return HandOver::Taken;
  return answer == kQuitting ? HandOver::HolderQuitting : HandOver::Unanswered;
}

void SingleInstance::stopTakingRequests() { quitting_ = true; }

bool SingleInstance::takeLock() {
  // A lock of the kernel's, on a file that is never removed: it ends with
  // its holder, however that ends, so a crashed run leaves nothing to clear.
  // Close-on-exec, or the engine runs the application starts would keep it.
  const QByteArray path = QFile::encodeName(lockPath());
  const int file = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (file < 0) {
    throw SingleInstanceFailure(
        tr("orvane cannot open %1: %2").arg(lockPath(), describeErrno()).toStdString());
  }
  if (::flock(file, LOCK_EX | LOCK_NB) == 0) {
    lock_ = file;
    keepFromCleaner(lockPath());
    return true;
  }
  const int error = errno;
  ::close(file);
  if (error == EWOULDBLOCK || error == EINTR) return false;
  errno = error;
  throw SingleInstanceFailure(
      tr("orvane cannot lock %1: %2").arg(lockPath(), describeErrno()).toStdString());
}

void SingleInstance::listen() {
  // Only the lock's holder gets here, so a socket found now is a dead run's.
  QLocalServer::removeServer(socketPath());
  server_ = new QLocalServer(this);
  if (!server_->listen(socketPath())) {
    // Still the one instance: later launches wait for it, and then say so.
    qWarning("orvane cannot listen on %s: %s", qPrintable(socketPath()),
             qPrintable(server_->errorString()));
    return;
  }
  keepFromCleaner(socketPath());
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
      answer(socket);
    }
  });
}

void SingleInstance::answer(QLocalSocket* socket) {
  if (!socket->canReadLine()) {
    if (socket->bytesAvailable() > kLongestRequest) socket->abort();
    return;
  }
  const QString request = QString::fromUtf8(socket->readLine(kLongestRequest).trimmed());
  // A quitting process would take the request and then end without it.
  if (quitting_) {
    socket->write(kQuitting + '\n');
    emit launchTurnedAway();
  } else {
    emit requestReceived(request);
    socket->write(kTaken + '\n');
  }
  socket->disconnectFromServer();
}

void SingleInstance::keepFromCleaner(const QString& path) {
  // The desktop's rules for the runtime folder: a file with the sticky bit
  // is not cleaned away, however long since it was touched. Without it the
  // lock could go under a running process, and a later launch lock a new one.
  const QByteArray name = QFile::encodeName(path);
  struct stat info {};
  if (::stat(name.constData(), &info) != 0 ||
      ::chmod(name.constData(), (info.st_mode & 07777) | S_ISVTX) != 0) {
    qWarning("orvane cannot mark %s as in use: %s", name.constData(), std::strerror(errno));
  }
}

}  // namespace orvane
