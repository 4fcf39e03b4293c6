#pragma once

#include <memory>
#include <optional>

#include <QDBusConnection>
#include <QDBusContext>

#include "host/DesktopEntries.h"
#include "host/desktop/ActiveApplicationSource.h"

class QDBusServiceWatcher;

namespace host {

// The application in front on KWin's Wayland session. KWin tells it only to its own scripts,
// so we load a small one that reports each activated window back to us over D-Bus; a report
// counts only when it comes from the bus name KWin owns.
class KWinActiveApplication final : public ActiveApplicationSource, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.pebblora.Pebblora.ActiveWindow")
    Q_DISABLE_COPY_MOVE(KWinActiveApplication)
public:
    // None when KWin is not on the bus or does not take the script.
    static std::unique_ptr<KWinActiveApplication> create(QDBusConnection bus,
                                                         QObject* parent = nullptr);
    ~KWinActiveApplication() override;

    std::optional<RunningApplication> frontmostApplication() override;
    QString sourceName() const override { return QStringLiteral("kwin"); }

    // What the script sends for the window KWin activated (see the script for the fields).
    static std::optional<RunningApplication> applicationFromReport(const QByteArray& json,
                                                                   const DesktopEntries& entries);
    // The script, reporting to `service` (our unique bus name).
    static QByteArray script(const QString& service);

public Q_SLOTS:
    // Called by the script.
    void windowActivated(const QString& report);

private:
    KWinActiveApplication(QDBusConnection bus, QObject* parent);
    bool loadScript();
    void unloadScript();

    QDBusConnection m_bus;
    QString m_kwinOwner;  // KWin's unique bus name: the only one heard
    QString m_scriptPath;
    QDBusServiceWatcher* m_kwinWatcher;  // child
    std::optional<RunningApplication> m_front;
    DesktopEntries m_entries;
};

}  // namespace host
