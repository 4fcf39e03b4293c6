#pragma once

#include <optional>

#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QStringList>

namespace e2e {

// The desktop's tray as KDE and GNOME's AppIndicator extension offer it: a
// StatusNotifierWatcher on the session bus with a host registered. Applications started
// after it put their tray icon and its menu on the bus, where the test can choose an item.
class StatusNotifierHost final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isStatusNotifierHostRegistered)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredStatusNotifierItems)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
public:
    StatusNotifierHost();
    ~StatusNotifierHost() override;

    // False when the session bus or the watcher's name is not to be had.
    bool isRunning() const { return m_running; }

    bool isStatusNotifierHostRegistered() const { return true; }
    QStringList registeredStatusNotifierItems() const { return m_items; }
    int protocolVersion() const { return 0; }

    // Clicks the item of that label in the menu of the first registered tray icon, as a
    // user does; false when there is no such icon or item.
    bool chooseMenuItem(const QString& label) const;

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString& service);
    void RegisterStatusNotifierHost(const QString& service);

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    std::optional<int> menuItemId(const QString& service, const QString& menuPath,
                                  const QString& label) const;

    QStringList m_items;
    bool m_running = false;
};

}  // namespace e2e
