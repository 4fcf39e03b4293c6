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

    // True when this process is now the running instance; false when another one
    // answered and was asked to reopen.
    bool becomePrimary();

    static QString socketPath();

Q_SIGNALS:
    void reopenRequested();

private:
    void acceptConnection();

    QLocalServer* server = nullptr;
};

}  // namespace host
