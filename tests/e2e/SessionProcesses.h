#pragma once

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace e2e {

// The processes a test's own desktop session runs besides its compositor: private D-Bus
// daemons and the clients started in it; all stopped when this goes.
class SessionProcesses final {
public:
    SessionProcesses() = default;
    ~SessionProcesses();
    SessionProcesses(const SessionProcesses&) = delete;
    SessionProcesses& operator=(const SessionProcesses&) = delete;

    // A bus daemon of the session kind (it serves as a private system bus as well); its
    // address, empty when it does not start.
    QString startBus();
    // Starts a client with `environment`, its output thrown away.
    bool startClient(const QProcessEnvironment& environment, const QString& program,
                     const QStringList& arguments = {});
    // Ends `process` (the compositor), politely first.
    static void stop(QProcess& process);

private:
    QList<QProcess*> m_buses, m_clients;
};

}  // namespace e2e
