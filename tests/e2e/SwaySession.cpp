/*
 * Runs a private headless sway in a temporary folder and drives it through short-lived swaymsg and
 * wtype processes. The constructor does the whole setup in order and stops at the first failure,
 * leaving the reason in m_unavailable; the socket and display names are filled in only once sway's
 * sockets and the X11 display file have appeared. Window lookups fetch the layout tree anew on
 * each call, so their results are snapshots. The destructor ends sway before it removes the
 * folder.
 */
#include "SwaySession.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>

#include "support/TestSupport.h"

namespace e2e {
namespace {

QString missingProgram(const QStringList& programs) {
    for (const QString& p : programs)
        if (QStandardPaths::findExecutable(p).isEmpty()) return p;
    return {};
}

// Depth first, a node before its children and tiled children before floating ones. Only views
// carry a "pid" in sway's tree, so outputs, workspaces and plain containers are walked through but
// not collected. A missing child list reads as an empty array, which ends the recursion.
void collectWindows(const QJsonObject& node, QList<QJsonObject>& windows) {
    if (node.contains(QStringLiteral("pid"))) windows << node;
    for (const char* key : {"nodes", "floating_nodes"})
        for (const QJsonValue& child : node.value(QLatin1String(key)).toArray())
            collectWindows(child.toObject(), windows);
}

}  // namespace

QRect swayRect(const QJsonObject& window) {
    const QJsonObject r = window.value(QStringLiteral("rect")).toObject();
    return QRect(r.value(QStringLiteral("x")).toInt(), r.value(QStringLiteral("y")).toInt(),
                 r.value(QStringLiteral("width")).toInt(),
                 r.value(QStringLiteral("height")).toInt());
}

SwaySession::SwaySession() {
    if (const QString missing = missingProgram({QStringLiteral("sway"), QStringLiteral("swaymsg"),
                                                QStringLiteral("wtype"), QStringLiteral("setpriv"),
                                                QStringLiteral("xhost")});
        !missing.isEmpty()) {
        m_unavailable =
            QStringLiteral("%1 is not installed (scripts/install-deps installs it)").arg(missing);
        return;
    }
    // mkdtemp writes the final name over the X's, so it needs a writable buffer, and `pattern`
    // holds the real path afterwards. It creates the folder with mode 0700, which would keep
    // another user out; hence the chmod below.
    QByteArray pattern =
        QFile::encodeName(QDir::tempPath() + QStringLiteral("/pebblora-sway-XXXXXX"));
    if (!::mkdtemp(pattern.data())) {
        m_unavailable = QStringLiteral("no temporary folder");
        return;
    }
    // Set only once the folder exists: the destructor deletes m_dir when it is not empty.
    m_dir = QFile::decodeName(pattern);
    m_runtimeDir = m_dir + QStringLiteral("/runtime");
    QDir().mkpath(m_runtimeDir);
    ::chmod(pattern.constData(), 0777);

    // sway will not run as root: then it and its clients run as nobody.
    const bool root = ::geteuid() == 0;
    const passwd* user = root ? ::getpwnam("nobody") : ::getpwuid(::geteuid());
    if (!user) {
        m_unavailable = QStringLiteral("no unprivileged user to run sway as");
        return;
    }
    // Wayland programs expect a runtime folder that belongs to their user with mode 0700. An
    // ordinary user already owns the one just made; only root has to hand it over.
    if (root &&
        ::chown(QFile::encodeName(m_runtimeDir).constData(), user->pw_uid, user->pw_gid) != 0) {
        m_unavailable = QStringLiteral("cannot hand the runtime folder to nobody");
        return;
    }
    ::chmod(QFile::encodeName(m_runtimeDir).constData(), 0700);

    const QString me = QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
    // Written by the shell that sway's config starts, once xhost has got through to XWayland. The
    // text goes to a .part file first and is then renamed, so this path never shows up half
    // written.
    const QString displayFile = m_dir + QStringLiteral("/display");
    // XWayland admits only sway's user; let the tests' user in as well.
    testing_support::writeFile(
        m_dir + QStringLiteral("/config"),
        QStringLiteral("xwayland force\n"
                       "output HEADLESS-1 resolution 1920x1080 position 0 0\n"
                       "exec sh -c 'until xhost +si:localuser:%1 >/dev/null 2>&1; do sleep 0.1; "
                       "done; echo $DISPLAY > %2.part && mv %2.part %2'\n")
            .arg(me, displayFile)
            .toUtf8());

    // Built from nothing, so that no DISPLAY, WAYLAND_DISPLAY or SWAYSOCK of the surrounding
    // desktop reaches sway or the clients it starts.
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    env.insert(QStringLiteral("HOME"), m_dir);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtimeDir);
    env.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    env.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    // Software rendering, so no GPU is needed.
    env.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    m_sway.setProcessEnvironment(env);
    m_sway.setStandardOutputFile(m_dir + QStringLiteral("/sway.log"));
    m_sway.setStandardErrorFile(m_dir + QStringLiteral("/sway.log"));
    QStringList arguments;
    if (root)
        arguments << QStringLiteral("--reuid=%1").arg(user->pw_uid)
                  << QStringLiteral("--regid=%1").arg(user->pw_gid)
                  << QStringLiteral("--clear-groups");
    arguments << QStringLiteral("sway") << QStringLiteral("-c")
              << m_dir + QStringLiteral("/config");
    // setpriv replaces itself with sway, so m_sway is sway's own process and the destructor's
    // signals reach it. Without options it changes no user.
    m_sway.start(QStringLiteral("setpriv"), arguments);
    // Tells only that setpriv was launched; a sway that fails right after is caught by the wait
    // below.
    if (!m_sway.waitForStarted(5000)) {
        m_unavailable = QStringLiteral("sway does not start");
        return;
    }

    const bool ready = testing_support::waitUntil(
        [&] {
            if (m_sway.state() == QProcess::NotRunning) return false;
            const QDir runtime(m_runtimeDir);
            // Sockets are listed only under QDir::System.
            const QStringList sockets =
                runtime.entryList({QStringLiteral("sway-ipc.*.sock")}, QDir::System);
            // The single ? takes "wayland-1" but not its lock file "wayland-1.lock".
            const QStringList displays =
                runtime.entryList({QStringLiteral("wayland-?")}, QDir::System);
            if (sockets.isEmpty() || displays.isEmpty() || !QFile::exists(displayFile))
                return false;
            m_swaySocket = runtime.filePath(sockets.first());
            // A full path, which libwayland accepts in WAYLAND_DISPLAY, so clients need not share
            // sway's XDG_RUNTIME_DIR.
            m_waylandDisplay = runtime.filePath(displays.first());
            m_x11Display = QString::fromUtf8(testing_support::readFile(displayFile)).trimmed();
            return !m_x11Display.isEmpty();
        },
        std::chrono::seconds(20));
    if (!ready)
        m_unavailable =
            QStringLiteral("headless sway did not come up: ") +
            QString::fromUtf8(
                testing_support::readFile(m_dir + QStringLiteral("/sway.log")).right(400));
}

SwaySession::~SwaySession() {
    if (m_sway.state() != QProcess::NotRunning) {
        // A polite end first, up to 5 seconds, then a kill; the last wait reaps the killed process
        // before its folder goes.
        m_sway.terminate();
        if (!m_sway.waitForFinished(5000)) m_sway.kill();
        m_sway.waitForFinished(3000);
    }
    if (!m_dir.isEmpty() && !qEnvironmentVariableIsSet("PEBBLORA_KEEP_SWAY"))
        QDir(m_dir).removeRecursively();
}

QProcessEnvironment SwaySession::environment(QProcessEnvironment base) const {
    base.insert(QStringLiteral("WAYLAND_DISPLAY"), m_waylandDisplay);
    base.insert(QStringLiteral("DISPLAY"), m_x11Display);
    base.insert(QStringLiteral("SWAYSOCK"), m_swaySocket);
    // xhost admits the tests' user by name, so no authority file is needed, and an inherited one
    // would belong to another X server.
    base.remove(QStringLiteral("XAUTHORITY"));
    return base;
}

// Gives sway's raw JSON reply, or nothing on a timeout or when swaymsg cannot start. The exit code
// is ignored; callers judge by the reply.
QByteArray SwaySession::swaymsg(const QStringList& arguments) const {
    QProcess p;
    p.start(QStringLiteral("swaymsg"),
            QStringList{QStringLiteral("-r"), QStringLiteral("-s"), m_swaySocket} + arguments);
    if (!p.waitForFinished(10000)) return {};
    return p.readAllStandardOutput();
}

// sway answers with one result per command, so "a; b" gives two and both must succeed. An empty or
// unreadable reply counts as failure.
bool SwaySession::command(const QString& command) const {
    const QJsonArray results =
        QJsonDocument::fromJson(swaymsg({QStringLiteral("--"), command})).array();
    if (results.isEmpty()) return false;
    for (const QJsonValue& r : results)
        if (!r.toObject().value(QStringLiteral("success")).toBool()) return false;
    return true;
}

// The first match in tree order. A failed query parses to an empty tree and looks just like no
// match.
std::optional<QJsonObject> SwaySession::findWindow(
    const std::function<bool(const QJsonObject&)>& accept) const {
    QList<QJsonObject> windows;
    collectWindows(
        QJsonDocument::fromJson(swaymsg({QStringLiteral("-t"), QStringLiteral("get_tree")}))
            .object(),
        windows);
    for (const QJsonObject& w : windows)
        if (accept(w)) return w;
    return std::nullopt;
}

// X11 windows have a null app_id, which reads as an empty string here, so `appId` should not be
// empty.
std::optional<QJsonObject> SwaySession::windowWithAppId(const QString& appId) const {
    return findWindow([&](const QJsonObject& w) {
        return w.value(QStringLiteral("app_id")).toString() == appId;
    });
}

std::optional<QJsonObject> SwaySession::windowWithClass(const QString& wmClass) const {
    return findWindow([&](const QJsonObject& w) {
        return w.value(QStringLiteral("window_properties"))
                   .toObject()
                   .value(QStringLiteral("class"))
                   .toString() == wmClass;
    });
}

std::optional<QJsonObject> SwaySession::focusedWindow() const {
    return findWindow(
        [](const QJsonObject& w) { return w.value(QStringLiteral("focused")).toBool(); });
}

bool SwaySession::typeLine(const QString& text) const {
    QProcess p;
    p.setProcessEnvironment(environment(QProcessEnvironment::systemEnvironment()));
    p.start(QStringLiteral("wtype"), {QStringLiteral("-d"), QStringLiteral("10"), text,
                                      QStringLiteral("-k"), QStringLiteral("Return")});
    // True means that wtype ran through, not that a window received the text.
    return p.waitForFinished(10000) && p.exitCode() == 0;
}

}  // namespace e2e
