#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace host {

// One running instance per user. The first launch listens on a user-only socket; a later
// launch asks it to reopen and then exits.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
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

    static QString socketPath();
    // Where the socket goes when there is no usable runtime folder: /tmp/pebblora-<uid>.
    static QString fallbackFolder();

Q_SIGNALS:
    void commandReceived(host::SingleInstance::Command command);

private:
    void acceptConnection();

    QLocalServer* server = nullptr;
};

}  // namespace host
