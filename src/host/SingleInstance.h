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

    enum class Role {
        primary,     // this process is now the running instance
        reopened,    // another instance answered and has reopened
        unanswered,  // another instance holds the socket but did not acknowledge
    };
    Role becomePrimary();

    static QString socketPath();

Q_SIGNALS:
    void reopenRequested();

private:
    void acceptConnection();

    QLocalServer* server = nullptr;
};

}  // namespace host
