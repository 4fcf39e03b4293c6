/*
 * Plays the watcher side of the tray protocol on the session bus and operates an item's menu
 * through D-Bus calls. Applications register through the exported slot, which fills m_items;
 * chooseMenuItem then takes the first entry, asks it for its menu's path, has menuItemId turn the
 * label into an id and sends a click event for that id. Registration must therefore come before
 * choosing, or there is no item to ask.
 */
#include "StatusNotifierHost.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace e2e {

namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kMenuInterface = QStringLiteral("com.canonical.dbusmenu");

}  // namespace

StatusNotifierHost::StatusNotifierHost() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    // The object goes up before the name, so whoever sees the name appear finds the object already
    // answering.
    if (!bus.registerObject(kWatcherPath, this,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                QDBusConnection::ExportAllProperties))
        return;
    // Fails when another process already owns the name, leaving m_running false.
    m_running = bus.registerService(kWatcherService);
}

StatusNotifierHost::~StatusNotifierHost() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(kWatcherService);
    bus.unregisterObject(kWatcherPath);
}

void StatusNotifierHost::RegisterStatusNotifierItem(const QString& service) {
    // Items name either their bus name or an object path on the caller's connection.
    const QString name = service.startsWith(QLatin1Char('/')) ? message().service() : service;
    // An item registering twice is listed once, though the signal goes out each time.
    if (!m_items.contains(name)) m_items.append(name);
    Q_EMIT StatusNotifierItemRegistered(name);
}

void StatusNotifierHost::RegisterStatusNotifierHost(const QString&) {}

bool StatusNotifierHost::chooseMenuItem(const QString& label) const {
    if (m_items.isEmpty()) return false;
    const QString service = m_items.first();
    QDBusConnection bus = QDBusConnection::sessionBus();

    QDBusMessage get = QDBusMessage::createMethodCall(
        service, QStringLiteral("/StatusNotifierItem"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kItemInterface << QStringLiteral("Menu");
    const QDBusMessage menuReply = bus.call(get);
    if (menuReply.type() != QDBusMessage::ReplyMessage || menuReply.arguments().isEmpty())
        return false;
    // Properties.Get wraps its value in a variant, so the path is unpacked in two steps; a value
    // of another type ends as an empty path and is refused below.
    const QString menuPath = qvariant_cast<QDBusVariant>(menuReply.arguments().first())
                                 .variant()
                                 .value<QDBusObjectPath>()
                                 .path();
    if (menuPath.isEmpty()) return false;

    const std::optional<int> id = menuItemId(service, menuPath, label);
    if (!id) return false;
    QDBusMessage event =
        QDBusMessage::createMethodCall(service, menuPath, kMenuInterface, QStringLiteral("Event"));
    // Event takes id, event name, a variant and an unsigned timestamp. The QDBusVariant wrapper
    // makes the 0 travel as a variant instead of a plain integer, and 0u gives the timestamp its
    // unsigned type.
    event << *id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(QVariant(0)))
          << 0u;
    return bus.call(event).type() == QDBusMessage::ReplyMessage;
}

std::optional<int> StatusNotifierHost::menuItemId(const QString& service, const QString& menuPath,
                                                  const QString& label) const {
    // Item ids are small numbers handed out in order; ask for the labels of the first few.
    QList<int> ids;
    // Asks for ids 0 to 255; an item numbered 256 or higher is not found.
    for (int i = 0; i < 256; ++i) ids.append(i);
    QDBusMessage call = QDBusMessage::createMethodCall(service, menuPath, kMenuInterface,
                                                       QStringLiteral("GetGroupProperties"));
    call << QVariant::fromValue(ids) << QVariant::fromValue(QStringList{QStringLiteral("label")});
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    // The reply is an array of (id, property map) structures, which has to be read in exactly that
    // order.
    const QDBusArgument items = qvariant_cast<QDBusArgument>(reply.arguments().first());
    items.beginArray();
    std::optional<int> found;
    while (!items.atEnd()) {
        int id = 0;
        QVariantMap properties;
        items.beginStructure();
        items >> id >> properties;
        items.endStructure();
        // The first exact match wins, yet the loop reads on to the array's end before closing it.
        // An entry without a label compares as an empty string.
        if (!found && properties.value(QStringLiteral("label")).toString() == label) found = id;
    }
    items.endArray();
    return found;
}

}  // namespace e2e
