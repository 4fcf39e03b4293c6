/*
 * Builds the two environments of a private compositor session: one for the compositor, stripped of
 * the displays inherited from the suite, and one for clients, pointed at the displays the
 * compositor opened. Both copy the members as they stand, so the folders and the bus address have
 * to be set before compositorEnvironment(), and the display members before environment() or
 * start().
 */
#include "CompositorSession.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "support/TestSupport.h"

namespace e2e {

QProcessEnvironment CompositorSession::environment(QProcessEnvironment base) const {
    base.insert(QStringLiteral("WAYLAND_DISPLAY"), m_waylandDisplay);
    base.insert(QStringLiteral("DISPLAY"), m_x11Display);
    if (!m_xauthority.isEmpty()) base.insert(QStringLiteral("XAUTHORITY"), m_xauthority);
    base.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    // An inherited SWAYSOCK would lead a client to the Sway the suite itself runs under.
    base.remove(QStringLiteral("SWAYSOCK"));
    return base;
}

bool CompositorSession::start(const QString& program, const QStringList& arguments) {
    return m_processes.startClient(environment(QProcessEnvironment::systemEnvironment()), program,
                                   arguments);
}

void CompositorSession::makeFolders(const QString& prefix) {
    m_dir = testing_support::makeTempDir(prefix);
    m_runtimeDir = m_dir + QStringLiteral("/runtime");
    // mkpath() leaves the mode to the umask, so it is set afterwards: a runtime folder has to be
    // accessible to its owner alone.
    QDir().mkpath(m_runtimeDir);
    ::chmod(QFile::encodeName(m_runtimeDir).constData(), 0700);
}

QProcessEnvironment CompositorSession::compositorEnvironment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "SWAYSOCK", "XAUTHORITY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("HOME"), m_dir);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtimeDir);
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    return env;
}

}  // namespace e2e
