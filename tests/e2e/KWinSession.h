#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include "SessionProcesses.h"

namespace e2e {

// A virtual KWin Wayland session with XWayland on a D-Bus session bus of its own, for one
// test. The packaged kwin_wayland carries a file capability that a sandbox may refuse to
// run; a plain copy of it, which has none, runs anywhere.
class KWinSession final {
public:
    KWinSession();
    ~KWinSession();
    KWinSession(const KWinSession&) = delete;
    KWinSession& operator=(const KWinSession&) = delete;

    // Empty when KWin runs; else why it does not (the test skips with it).
    QString unavailable() const { return m_unavailable; }
    QString busAddress() const { return m_busAddress; }
    // `base` with the session's displays and bus.
    QProcessEnvironment environment(QProcessEnvironment base) const;

    // Starts a program in the session.
    bool start(const QString& program, const QStringList& arguments = {});
    // Brings the window whose resource class is `resourceClass` to the front, as KWin's own
    // scripts do; false when KWin did not take the script.
    bool activate(const QString& resourceClass) const;

private:
    QString m_unavailable;
    QString m_dir, m_runtimeDir;
    QString m_busAddress, m_waylandDisplay, m_x11Display;
    SessionProcesses m_processes;  // stopped after KWin
    QProcess m_kwin;
};

}  // namespace e2e
