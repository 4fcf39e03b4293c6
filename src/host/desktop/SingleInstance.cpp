#include "host/desktop/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QPointer>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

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
bool peerIsSameUser(int descriptor) {
    struct ucred cred {};
    socklen_t len = sizeof cred;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
    return cred.uid == ::getuid();
}

// How long accepting rests after the process ran out of descriptors or memory.
constexpr std::chrono::milliseconds kAcceptPause(200);
// How often the socket file is checked for still being ours.
constexpr std::chrono::milliseconds kSocketCheckInterval(2000);

// The lock that makes a launch's look for a running instance and its listen one step.
class InstanceLock final {
public:
    InstanceLock(const QString& socketPath, bool wait) {
        m_fd = ::open(nativePath(socketPath + QStringLiteral(".lock")).constData(),
                      O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        m_locked = m_fd >= 0 && ::flock(m_fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB) == 0;
    }
    ~InstanceLock() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Q_DISABLE_COPY_MOVE(InstanceLock)
    bool locked() const { return m_locked; }

private:
    int m_fd = -1;
    bool m_locked = false;
};

}  // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance() {
    // Our own socket file goes with us; one that replaced it stays.
    struct stat st {};
    const QByteArray path = nativePath(m_path);
    if (m_listener >= 0 && ::lstat(path.constData(), &st) == 0 && st.st_dev == m_socketDevice &&
        st.st_ino == m_socketInode)
        ::unlink(path.constData());
    stopListening();
}

QString SingleInstance::socketPath() {
    const QString name = QStringLiteral("/pebblora.sock");
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty()) return runtime + name;
    // Another user may have made either folder first: only a real folder of ours is used.
    for (const QString& folder : {fallbackFolder(), cacheFolder()}) {
        const QString parent = QFileInfo(folder).absolutePath();
        const Status check = createDirectories(parent)
                                 ? ensurePrivateDirectory(folder)
                                 : Status{ENOENT, parent + QStringLiteral(": missing")};
        if (check) return folder + name;
        PebbloraLog::write(QStringLiteral("single instance folder refused ") +
                           PebbloraLog::printablePath(check.message));
    }
    return {};
}

QString SingleInstance::fallbackFolder() {
    return QDir::tempPath() + QStringLiteral("/pebblora-") + QString::number(::getuid());
}

QString SingleInstance::cacheFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/pebblora");
}

SingleInstance::Role SingleInstance::becomePrimary(Command command) {
    const QString path = socketPath();
    if (path.isEmpty()) {
        PebbloraLog::write(
            QStringLiteral("single instance socket unavailable, another instance cannot be found"));
        return command == Command::quit ? Role::notRunning : Role::primary;
    }
    // Two launches at the same moment must not both find nobody and both start listening:
    // the check and the listen happen under one lock.
    const InstanceLock lock(path, true);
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
        // Only a socket that nobody listens on is stale; a busy one has its instance.
        const QLocalSocket::LocalSocketError error = probe.error();
        if (error != QLocalSocket::ServerNotFoundError &&
            error != QLocalSocket::ConnectionRefusedError)
            return command == Command::quit ? Role::notRunning : Role::unanswered;
    }
    // Asked to quit, and nothing runs: do not start just to end.
    if (command == Command::quit) return Role::notRunning;
    m_path = path;
    listen(path);  // on failure still run; reopen just won't reach us
    m_socketCheck = new QTimer(this);
    m_socketCheck->setInterval(kSocketCheckInterval);
    connect(m_socketCheck, &QTimer::timeout, this, &SingleInstance::keepSocketFile);
    m_socketCheck->start();
    return Role::primary;
}

bool SingleInstance::listen(const QString& path) {
    const QByteArray native = nativePath(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (native.isEmpty() || static_cast<size_t>(native.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, native.constData(), static_cast<size_t>(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // Nobody answered on it: a socket file left behind by a crash is stale.
    struct stat st {};
    if (::lstat(native.constData(), &st) == 0 && S_ISSOCK(st.st_mode)) ::unlink(native.constData());
    // The folder is the user's own; the mode keeps the socket so if it is ever moved.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(native.constData(), 0600) != 0 || ::listen(fd, SOMAXCONN) != 0 ||
        ::lstat(native.constData(), &st) != 0) {
        ::close(fd);
        return false;
    }
    m_listener = fd;
    m_socketDevice = st.st_dev;
    m_socketInode = st.st_ino;
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SingleInstance::acceptConnections);
    return true;
}

void SingleInstance::stopListening() {
    delete m_notifier;
    m_notifier = nullptr;
    if (m_listener >= 0) ::close(m_listener);
    m_listener = -1;
}

void SingleInstance::acceptConnections() {
    for (;;) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            addClient(fd);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return;
        // Out of descriptors or memory: the connection waits in the queue. Keep listening and
        // try again shortly, instead of spinning on it or closing the listener.
        m_notifier->setEnabled(false);
        QTimer::singleShot(kAcceptPause, m_notifier,
                           [notifier = m_notifier] { notifier->setEnabled(true); });
        return;
    }
}

void SingleInstance::addClient(int descriptor) {
    if (!peerIsSameUser(descriptor)) {
        ::close(descriptor);
        return;
    }
    if (static_cast<int>(m_clients.size()) >= kMaxClients) dropClient(m_clients.front());
    auto* client = new QLocalSocket(this);
    if (!client->setSocketDescriptor(descriptor)) {
        ::close(descriptor);
        delete client;
        return;
    }
    // Holds what Qt buffers for one client to a line: a longer one is dropped, unread.
    client->setReadBufferSize(kMaxLineBytes);
    auto* silence = new QTimer(client);
    silence->setObjectName(QStringLiteral("silence"));
    silence->setSingleShot(true);
    silence->setInterval(kSilenceTimeout);
    connect(silence, &QTimer::timeout, this, [this, client] { dropClient(client); });
    connect(client, &QLocalSocket::readyRead, this, [this, client] { readCommands(client); });
    connect(client, &QLocalSocket::disconnected, this, [this, client] { dropClient(client); });
    m_clients.push_back(client);
    silence->start();
    if (client->bytesAvailable() > 0) readCommands(client);
}

void SingleInstance::readCommands(QLocalSocket* client) {
    const QPointer<QLocalSocket> alive(client);
    while (alive && client->canReadLine()) {
        const QByteArray line = client->readLine(kMaxLineBytes + 1);
        client->findChild<QTimer*>(QStringLiteral("silence"))->start();
        for (const CommandWord& w : kCommandWords) {
            if (line != w.line) continue;
            Q_EMIT commandReceived(w.command);
            if (!alive) return;
            client->write("ok\n");
            client->flush();
        }
    }
    if (!alive) return;
    // No line within the cap, or answers it does not read: not a launch of ours.
    if (client->bytesAvailable() >= kMaxLineBytes || client->bytesToWrite() > kMaxLineBytes)
        dropClient(client);
}

void SingleInstance::dropClient(QLocalSocket* client) {
    const auto it = std::find(m_clients.begin(), m_clients.end(), client);
    if (it == m_clients.end()) return;
    m_clients.erase(it);
    client->disconnect(this);
    client->abort();
    client->deleteLater();
}

// A socket file removed from under us (a cleaner, a user) would make the next launch a
// second instance: listen again at the same place.
void SingleInstance::keepSocketFile() {
    const QByteArray path = nativePath(m_path);
    struct stat st {};
    if (::lstat(path.constData(), &st) == 0) return;  // ours, or another's: never replaced
    if (errno != ENOENT) return;
    // Not while a launch is looking for us; it is tried again at the next check.
    const InstanceLock lock(m_path, false);
    if (!lock.locked()) return;
    stopListening();
    if (listen(m_path))
        PebbloraLog::write(QStringLiteral("single instance socket restored ") +
                           PebbloraLog::printablePath(m_path));
}

}  // namespace host
