#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QRect>

class QLocalSocket;

namespace host {

// sway's IPC socket ($SWAYSOCK): commands, and the news of windows being mapped. sway places
// XWayland windows itself, ignoring their position, their _NET_WM_STATE and their wish not to
// be focused; its own commands are what it honours for them.
class SwayIpc final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SwayIpc)
public:
    // The session's sway, connected on first use; null when the session is not sway's.
    static SwayIpc* session();
    ~SwayIpc() override;

    // Runs a command and waits (briefly: a local round trip) for sway to have carried it
    // out, so that a rule is in place before the window it is for maps. False when sway
    // refused it or did not answer.
    bool run(const QString& command);

    // Calls `mapped` with the container id each time the X11 window `xid` is mapped.
    void followWindow(quint32 xid, std::function<void(qint64 containerId)> mapped);
    void forgetWindow(quint32 xid);

    // The i3-compatible framing: "i3-ipc", payload length, message type, payload.
    static QByteArray message(quint32 type, const QByteArray& payload);
    // Takes one whole message off the front of `buffer`; false while it is incomplete.
    static bool takeMessage(QByteArray& buffer, quint32& type, QByteArray& payload);

private:
    explicit SwayIpc(const QString& socketPath);
    void readEvents();

    QString m_socketPath;
    QLocalSocket* m_commands;  // child
    QLocalSocket* m_events;    // child, subscribed to window events once something is followed
    QByteArray m_eventBuffer;
    QHash<quint32, std::function<void(qint64)>> m_followed;
};

}  // namespace host
