#include "host/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QScopeGuard>
#include <QStandardPaths>

#include "host/FileSystem.h"
#include "host/PebbloraLog.h"

namespace host {
namespace {

// One line per request, answered with "ok\n" once carried out.
struct CommandWord {
    SingleInstance::Command command;
    const char* line;
};
constexpr CommandWord kCommandWords[] = {
    {SingleInstance::Command::reopen, "reopen\n"},
    {SingleInstance::Command::showStatus, "show-status\n"},
    {SingleInstance::Command::showRecent, "show-recent\n"},
    {SingleInstance::Command::quit, "quit\n"},
};

const char* lineFor(SingleInstance::Command command) {
    for (const CommandWord& w : kCommandWords)
        if (w.command == command) return w.line;
    return kCommandWords[0].line;
}

// Only our own user may ask us to do anything.
bool peerIsSameUser(const QLocalSocket* socket) {
    struct ucred cred {};
    socklen_t len = sizeof cred;
    if (::getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred,
                     &len) != 0)
        return false;
    return cred.uid == ::getuid();
}

}  // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketPath() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = fallbackFolder();
    return dir + QStringLiteral("/pebblora.sock");
}

QString SingleInstance::fallbackFolder() {
    return QDir::tempPath() + QStringLiteral("/pebblora-") + QString::number(::getuid());
}

SingleInstance::Role SingleInstance::becomePrimary(Command command) {
    const QString path = socketPath();
    // Without a runtime folder the socket sits in a folder of ours under /tmp, which another
    // user could have made first: use it only when it is a real folder of ours.
    const QString folder = QFileInfo(path).absolutePath();
    if (folder == fallbackFolder()) {
        const DirectoryCheck check = ensurePrivateDirectory(folder);
        if (!check) {
            PebbloraLog::write(QStringLiteral("single instance folder refused, another instance "
                                              "cannot be found ") +
                               check.message);
            return command == Command::quit ? Role::notRunning : Role::primary;
        }
    }
    // Two launches at the same moment must not both find nobody and both start listening:
    // the check and the listen happen under one lock.
    const int lock = ::open(QFile::encodeName(path + QStringLiteral(".lock")).constData(),
                            O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock >= 0) ::flock(lock, LOCK_EX);
    const auto unlock = qScopeGuard([lock] {
        if (lock >= 0) ::close(lock);
    });
    {
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(1000)) {
            probe.write(lineFor(command));
            probe.waitForBytesWritten(1000);
            // The running instance acknowledges once it has handled the request.
            if (probe.waitForReadyRead(5000) && probe.readLine(16) == "ok\n")
                return Role::handedOver;
            return Role::unanswered;
        }
    }
    // Asked to quit, and nothing runs: do not start just to end.
    if (command == Command::quit) return Role::notRunning;
    // Nobody answered: a socket file left behind by a crash is stale.
    QLocalServer::removeServer(path);
    server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) return Role::primary;  // still run; reopen just won't reach us
    connect(server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
    return Role::primary;
}

void SingleInstance::acceptConnection() {
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsSameUser(socket)) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            const QByteArray line = socket->readLine(64);
            for (const CommandWord& w : kCommandWords) {
                if (line != w.line) continue;
                Q_EMIT commandReceived(w.command);
                socket->write("ok\n");
                socket->flush();
            }
        });
    }
}

}  // namespace host
