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
#include <unistd.h>

namespace orvane {
namespace {

// A request is one short line; a peer that sends more is not a launch of ours.
constexpr qint64 kLongestRequest = 4096;
const QByteArray kTaken = "ok";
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
  const QDeadlineTimer deadline(patience);
  for (;;) {
    if (handOver(request, deadline)) return Claim::HandedOver;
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

bool SingleInstance::handOver(const QString& request, const QDeadlineTimer& deadline) const {
  QLocalSocket socket;
  socket.connectToServer(socketPath());
  if (!socket.waitForConnected(remainingMs(deadline))) return false;
  QByteArray line = request.toUtf8();
  line.replace('\n', ' ');
  socket.write(line + '\n');
  while (!socket.canReadLine()) {
    // Closed unanswered: the holder is ending, and the lock is free soon.
    if (!socket.waitForReadyRead(remainingMs(deadline))) return false;
  }
  return socket.readLine().trimmed() == kTaken;
}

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
  emit requestReceived(request);
  socket->write(kTaken + '\n');
  socket->disconnectFromServer();
}

}  // namespace orvane
