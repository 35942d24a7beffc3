#include "app/platform/secret_service.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QStringList>

namespace orvane {

bool secretServiceReachable() {
  const QString service = QStringLiteral("org.freedesktop.secrets");
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusConnectionInterface* daemon = bus.interface();
  if (!daemon) return false;
  const QDBusReply<bool> running = daemon->isServiceRegistered(service);
  if (running.isValid() && running.value()) return true;
  // Not running yet, but the bus starts it when it is first called.
  const QDBusReply<QStringList> startable = daemon->activatableServiceNames();
  return startable.isValid() && startable.value().contains(service);
}

}  // namespace orvane
