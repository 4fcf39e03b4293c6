/*
 * Brings up a headless GNOME Shell inside the constructor and leaves either a session ready for
 * clients or a reason in m_unavailable. Folders and settings come first, then the two buses, then
 * the shell, whose environment names them all. It then polls the shell's log and /proc until the
 * shell and its XWayland are up, and finally closes the overview over D-Bus. The destructor stops
 * the shell before the base class's processes, the buses among them, are destroyed.
 */
#include "GnomeSession.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "support/TestSupport.h"

namespace e2e {
namespace {

const QString kSocket = QStringLiteral("gnome-e2e");

// The XWayland the shell started: its display and X11 cookie file, from its command line.
bool findXwayland(qint64 shell, QString& display, QString& xauthority) {
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        const QByteArray stat = testing_support::readFile(QStringLiteral("/proc/%1/stat").arg(pid));
        // The process name stands in parentheses and may contain a ")" itself, so the last one is
        // taken as its end. An entry without one is skipped.
        const qsizetype close = stat.lastIndexOf(')');
        if (close < 0 ||
            !stat.mid(stat.indexOf('(') + 1, close - stat.indexOf('(') - 1).startsWith("Xwayland"))
            continue;
        // For "812 (Xwayland) S 790 ..." the text from close + 2 is "S 790 ...", so field 1 is the
        // parent's id, 790. Comparing it with the shell's id passes over an Xwayland of another
        // session.
        if (stat.mid(close + 2).split(' ').value(1).toLongLong() != shell) continue;
        // The arguments in cmdline are separated by null bytes.
        const QList<QByteArray> args =
            testing_support::readFile(QStringLiteral("/proc/%1/cmdline").arg(pid)).split('\0');
        for (qsizetype i = 0; i < args.size(); ++i) {
            if (args[i].startsWith(':')) display = QString::fromUtf8(args[i]);
            if (args[i] == "-auth" && i + 1 < args.size())
                xauthority = QString::fromUtf8(args[i + 1]);
        }
        // Without a display argument the search counts as failed, and the caller's polling tries
        // again.
        return !display.isEmpty();
    }
    return false;
}

}  // namespace

GnomeSession::GnomeSession(const QString& dataHome, const QStringList& enabledExtensions) {
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("gnome-shell"));
    if (shell.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("Xwayland")).isEmpty()) {
        m_unavailable = QStringLiteral(
            "gnome-shell or Xwayland is not installed (scripts/install-deps installs them)");
        return;
    }
    makeFolders(QStringLiteral("gnome"));
    // The list goes into the key file in GVariant text form: uuids a and b become ['a', 'b'].
    QStringList quoted;
    for (const QString& uuid : enabledExtensions)
        quoted << QLatin1Char('\'') + uuid + QLatin1Char('\'');
    const QString settings = m_dir + QStringLiteral("/config/glib-2.0/settings");
    QDir().mkpath(settings);
    // No welcome tour, no overview at start: the windows started next take the focus.
    testing_support::writeFile(
        settings + QStringLiteral("/keyfile"),
        QStringLiteral(
            "[org/gnome/shell]\nenabled-extensions=[%1]\nwelcome-dialog-last-shown-version='999'\n")
            .arg(quoted.join(QStringLiteral(", ")))
            .toUtf8());

    m_busAddress = m_processes.startBus();
    m_systemBusAddress = m_processes.startBus();
    if (m_busAddress.isEmpty() || m_systemBusAddress.isEmpty()) {
        m_unavailable = QStringLiteral("no private D-Bus buses");
        return;
    }
    QProcessEnvironment env = compositorEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    env.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/local/share:/usr/share"));
    // Makes GSettings read the key file written above, which it looks for under XDG_CONFIG_HOME;
    // compositorEnvironment() points that at m_dir's config folder.
    env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("keyfile"));
    // Keeps the shell off the machine's own system bus.
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_systemBusAddress);
    m_shell.setProcessEnvironment(env);
    m_shell.setStandardOutputFile(m_dir + QStringLiteral("/shell.log"));
    m_shell.setStandardErrorFile(m_dir + QStringLiteral("/shell.log"));
    m_shell.start(shell, {QStringLiteral("--headless"), QStringLiteral("--wayland"),
                          QStringLiteral("--virtual-monitor"), QStringLiteral("1920x1080"),
                          QStringLiteral("--wayland-display"), kSocket});
    bool ready = false;
    if (m_shell.waitForStarted(5000))
        testing_support::waitUntil(
            [&] {
                // Both are needed: the log line alone does not give the X11 display and cookie
                // that environment() hands to clients.
                ready = testing_support::readFile(m_dir + QStringLiteral("/shell.log"))
                            .contains("GNOME Shell started") &&
                        findXwayland(m_shell.processId(), m_x11Display, m_xauthority);
                // Also ends the wait when the shell has exited, so a failed start does not use up
                // the 40 seconds; `ready` tells the two endings apart.
                return ready || m_shell.state() != QProcess::Running;
            },
            std::chrono::seconds(40));
    if (!ready) {
        m_unavailable =
            QStringLiteral("headless GNOME Shell did not come up: ") +
            QString::fromUtf8(
                testing_support::readFile(m_dir + QStringLiteral("/shell.log")).right(400));
        return;
    }
    // An absolute path, which Wayland clients accept in place of a name, so they find the socket
    // even with a different XDG_RUNTIME_DIR.
    m_waylandDisplay = m_runtimeDir + QLatin1Char('/') + kSocket;
    // The shell starts in its overview; leave it, as the user would with Escape.
    QDBusConnection bus = QDBusConnection::connectToBus(m_busAddress, QStringLiteral("gnome-e2e"));
    QDBusMessage leave = QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    leave << QStringLiteral("org.gnome.Shell") << QStringLiteral("OverviewActive")
          << QVariant::fromValue(QDBusVariant(false));
    // Waits up to five seconds, and the reply is not looked at: a failed call does not make the
    // session unavailable.
    bus.call(leave, QDBus::Block, 5000);
    // Qt keeps connections by name. Without this, a later session in the same process would be
    // given this one, tied to the old bus.
    QDBusConnection::disconnectFromBus(QStringLiteral("gnome-e2e"));
}

GnomeSession::~GnomeSession() {
    SessionProcesses::stop(m_shell);
}

}  // namespace e2e
