/*
 * Starts helper processes and owns them through two lists of raw pointers. Each process enters its
 * list before it is started, so one that fails to start is still deleted by the destructor.
 * Clients end before the buses, which keeps a bus up while its clients go.
 */
#include "SessionProcesses.h"

#include "support/TestSupport.h"

namespace e2e {

SessionProcesses::~SessionProcesses() {
    for (QProcess* client : m_clients) {
        client->kill();
        client->waitForFinished(3000);
        delete client;
    }
    for (QProcess* bus : m_buses) {
        stop(*bus);
        delete bus;
    }
}

void SessionProcesses::stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    // Ending takes up to 8 s for a polite exit, then up to 3 s after the kill.
    if (!process.waitForFinished(8000)) process.kill();
    process.waitForFinished(3000);
}

QString SessionProcesses::startBus() {
    auto* daemon = new QProcess;
    m_buses << daemon;
    daemon->start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--print-address")});
    // Waiting for a complete line keeps readLine() from returning part of the address.
    if (!daemon->waitForStarted(5000) ||
        !testing_support::waitUntil([&] { return daemon->canReadLine(); },
                                    std::chrono::seconds(10)))
        return {};
    return QString::fromUtf8(daemon->readLine()).trimmed();
}

bool SessionProcesses::startClient(const QProcessEnvironment& environment, const QString& program,
                                   const QStringList& arguments) {
    auto* client = new QProcess;
    m_clients << client;
    client->setProcessEnvironment(environment);
    // Output nobody reads would otherwise pile up in QProcess's buffers.
    client->setStandardOutputFile(QProcess::nullDevice());
    client->setStandardErrorFile(QProcess::nullDevice());
    client->start(program, arguments);
    return client->waitForStarted(5000);
}

}  // namespace e2e
