#pragma once

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include "SessionProcesses.h"

namespace e2e {

// A headless GNOME Shell on Wayland with one 1920x1080 virtual monitor and XWayland, on a
// session bus and a system bus of its own, its settings in a key file, for one test.
// `dataHome` is where it looks for user extensions.
class GnomeSession final {
public:
    GnomeSession(const QString& dataHome, const QStringList& enabledExtensions);
    ~GnomeSession();
    GnomeSession(const GnomeSession&) = delete;
    GnomeSession& operator=(const GnomeSession&) = delete;

    // Empty when the shell runs; else why it does not (the test skips with it).
    QString unavailable() const { return m_unavailable; }
    // `base` with the session's displays, X11 cookie and session bus.
    QProcessEnvironment environment(QProcessEnvironment base) const;

    QString busAddress() const { return m_busAddress; }

    // Starts a program in the session; it is stopped with the session.
    bool start(const QString& program, const QStringList& arguments = {});

private:
    QString m_unavailable;
    QString m_dir, m_runtimeDir;
    QString m_busAddress, m_systemBusAddress;
    QString m_waylandDisplay, m_x11Display, m_xauthority;
    SessionProcesses m_processes;  // stopped after the shell
    QProcess m_shell;
};

}  // namespace e2e
