#pragma once

#include <sys/types.h>

#include <chrono>
#include <list>

#include <QObject>
#include <QString>

class QLocalSocket;
class QSocketNotifier;
class QTimer;

namespace host {

// One running instance per user. The first launch listens on a user-only socket; a later
// launch asks it to reopen and then exits. The listener never gives up: a client that floods
// it, stays silent or holds a connection open is dropped, the clients are bounded, and a
// socket file that disappears is made again.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    // A command is one short line: a longer one is no command of ours.
    static constexpr qint64 kMaxLineBytes = 4096;
    // A launch says what it wants at once; a client that sends no whole line for this long
    // is dropped.
    static constexpr std::chrono::milliseconds kSilenceTimeout{3000};
    // More clients than this at once are no launches: the longest-connected one is dropped.
    static constexpr int kMaxClients = 32;

    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;
    Q_DISABLE_COPY_MOVE(SingleInstance)

    // What a launch asks of the instance that is already running.
    enum class Command {
        reopen,      // a plain launch: show the status window
        showStatus,  // --show-status
        showRecent,  // --show-recent
        quit,        // --quit
    };

    enum class Role {
        primary,     // this process is now the running instance
        handedOver,  // another instance answered and has carried out the command
        unanswered,  // another instance holds the socket but did not acknowledge
        notRunning,  // nobody runs and the command (quit) does not start one
    };
    Role becomePrimary(Command command = Command::reopen);

    // The socket in the runtime folder; without a usable one, in a folder of ours under /tmp,
    // else in one in the cache folder. A fallback folder is made when missing and refused (and
    // logged) when it is a link or another user's; empty when no folder can be used.
    static QString socketPath();
    // The first fallback: /tmp/pebblora-<uid>, which another user could have made first.
    static QString fallbackFolder();
    // The last: $XDG_CACHE_HOME/pebblora, in the user's own home.
    static QString cacheFolder();

Q_SIGNALS:
    void commandReceived(host::SingleInstance::Command command);

private:
    bool listen(const QString& path);
    void stopListening();
    void acceptConnections();
    void addClient(int descriptor);
    void readCommands(QLocalSocket* client);
    void dropClient(QLocalSocket* client);
    void keepSocketFile();

    QString m_path;
    int m_listener = -1;
    dev_t m_socketDevice = 0;
    ino_t m_socketInode = 0;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_socketCheck = nullptr;
    std::list<QLocalSocket*> m_clients;  // oldest first
};

}  // namespace host
