#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "SessionProcesses.h"

namespace e2e {

// What the Wayland sessions of a test's own share: a folder with a private runtime folder,
// a session bus, the Wayland and X11 displays the compositor opens and the clients started
// in it. The compositor itself is the subclass's; it stops it before this stops the rest.
class CompositorSession {
public:
    CompositorSession(const CompositorSession&) = delete;
    CompositorSession& operator=(const CompositorSession&) = delete;

    // Empty when the compositor runs; else why it does not (the test skips with it).
    QString unavailable() const { return m_unavailable; }
    QString busAddress() const { return m_busAddress; }
    // `base` with the session's displays, its X11 cookie if it has one, and its bus.
    QProcessEnvironment environment(QProcessEnvironment base) const;

    // Starts a program in the session; it is stopped with the session.
    bool start(const QString& program, const QStringList& arguments = {});

protected:
    CompositorSession() = default;
    ~CompositorSession() = default;

    // Makes the session's folder, named after `prefix`, and its runtime folder in it.
    void makeFolders(const QString& prefix);
    // The compositor's own: none of the suite's displays, its home and runtime folder here,
    // and the session bus.
    QProcessEnvironment compositorEnvironment() const;

    QString m_unavailable;
    QString m_dir, m_runtimeDir;
    QString m_busAddress;
    QString m_waylandDisplay, m_x11Display, m_xauthority;
    SessionProcesses m_processes;  // stopped after the compositor
};

}  // namespace e2e
