/*
 * Sends notifications to the desktop's notification service over the session bus. It remembers the
 * id of each one, so closeAll can withdraw every notification shown since its last call.
 */
#include "platform/DesktopNotifications.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QVariantMap>
#include <mutex>
#include <vector>

namespace platform::desktop {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr int kTimeoutMs = 500;

std::mutex gMutex;
std::vector<quint32> gShown;

}  // namespace

bool available() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(kService).value();
}

bool notify(const std::string& title, const std::string& body) {
    if (!available()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, "Notify");
    // Notify's arguments, in order: the sender name, replaces id 0 for a new notification, no
    // icon, summary, body, no actions, no hints, and -1 for the service's own timeout.
    call << QString("kelang") << quint32(0) << QString() << QString::fromStdString(title)
         << QString::fromStdString(body) << QStringList() << QVariantMap() << qint32(-1);
    // Waits at most half a second. An error or timeout returns false and records nothing.
    QDBusReply<quint32> reply = QDBusConnection::sessionBus().call(call, QDBus::Block, kTimeoutMs);
    if (!reply.isValid()) return false;
    std::lock_guard lock(gMutex);
    gShown.push_back(reply.value());
    return true;
}

void closeAll() {
    std::vector<quint32> shown;
    {
        std::lock_guard lock(gMutex);
        // The ids are taken out under the lock and closed without holding it. Each close is sent
        // without waiting for a reply.
        shown.swap(gShown);
    }
    for (quint32 id : shown) {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, "CloseNotification");
        call << id;
        QDBusConnection::sessionBus().call(call, QDBus::NoBlock);
    }
}

}  // namespace platform::desktop
