/*
 * Starts a private D-Bus bus and a virtual KWin on it, then drives that KWin by loading scripts
 * over the same bus. The constructor works in steps that depend on each other, and the first to
 * fail leaves its reason in `m_unavailable` and ends the setup, so a caller has to check that
 * before anything else. The display names are set only once KWin is up. `activate` builds a script
 * and hands it to `run`, which does the talking to KWin.
 */
#include "KWinSession.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QStandardPaths>

#include "support/TestSupport.h"

namespace e2e {
namespace {

// KWin is given this name for its socket, and the constructor joins it to the runtime folder to
// form the Wayland display.
const QString kSocket = QStringLiteral("kwin-e2e");

}  // namespace

KWinSession::KWinSession() {
    const QString kwin = QStandardPaths::findExecutable(QStringLiteral("kwin_wayland"));
    if (kwin.isEmpty()) {
        m_unavailable =
            QStringLiteral("kwin_wayland is not installed (scripts/install-deps installs it)");
        return;
    }
    makeFolders(QStringLiteral("kwin"));
    const QString copy = m_dir + QStringLiteral("/kwin_wayland");
    if (!QFile::copy(kwin, copy)) {
        m_unavailable = QStringLiteral("cannot copy kwin_wayland");
        return;
    }

    // The address is kept because `run` connects to this bus to reach KWin.
    m_busAddress = m_processes.startBus();
    if (m_busAddress.isEmpty()) {
        m_unavailable = QStringLiteral("no private D-Bus session bus");
        return;
    }

    m_kwin.setProcessEnvironment(compositorEnvironment());
    m_kwin.setStandardOutputFile(m_dir + QStringLiteral("/kwin.log"));
    m_kwin.setStandardErrorFile(m_dir + QStringLiteral("/kwin.log"));
    // The program KWin starts once XWayland runs tells which display that is.
    const QString displayFile = m_dir + QStringLiteral("/display");
    const QString tell = m_dir + QStringLiteral("/tell-display");
    // The display is written to a `.part` file and then moved into place, so once the display file
    // exists it is complete. Writing it directly would let the wait below see an empty file.
    testing_support::writeFile(
        tell, QStringLiteral("#!/bin/sh\necho $DISPLAY > %1.part && mv %1.part %1\n")
                  .arg(displayFile)
                  .toUtf8());
    // KWin starts this file as a program, so it needs the execute permission.
    QFile::setPermissions(tell, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_kwin.start(
        copy, {QStringLiteral("--virtual"), QStringLiteral("--xwayland"), QStringLiteral("--width"),
               QStringLiteral("1920"), QStringLiteral("--height"), QStringLiteral("1080"),
               QStringLiteral("--socket"), kSocket, tell});
    // The file appears only after XWayland is up, so it stands for the whole session being ready.
    // KWin must also still be running at that moment.
    const bool ready =
        m_kwin.waitForStarted(5000) &&
        testing_support::waitUntil(
            [&] { return m_kwin.state() == QProcess::Running && QFile::exists(displayFile); },
            std::chrono::seconds(30));
    // The end of KWin's log goes into the reason, so a skipped test says what went wrong.
    if (!ready) {
        m_unavailable =
            QStringLiteral("virtual KWin did not come up: ") +
            QString::fromUtf8(
                testing_support::readFile(m_dir + QStringLiteral("/kwin.log")).right(400));
        return;
    }
    m_x11Display = QString::fromUtf8(testing_support::readFile(displayFile)).trimmed();
    m_waylandDisplay = m_runtimeDir + QLatin1Char('/') + kSocket;
}

// KWin is stopped here, before the base class and the processes it holds are destroyed.
KWinSession::~KWinSession() {
    SessionProcesses::stop(m_kwin);
}

// The class is pasted into a JavaScript string as it is, so it must hold no quotes or backslashes.
// If several windows match, each is activated in turn and the last stays in front. True means that
// KWin took the script, even if no window matched.
bool KWinSession::activate(const QString& resourceClass) const {
    return run(QStringLiteral("const wanted = \"%1\";\n"
                              "for (const w of windows())\n"
                              "    if (String(w.resourceClass) === wanted) {\n"
                              "        if (workspace.windowActivated) workspace.activeWindow = w;\n"
                              "        else workspace.activeClient = w;\n"
                              "    }\n")
                   .arg(resourceClass));
}

bool KWinSession::run(const QString& script) const {
    // Counted across all sessions in the process, so each script gets a file and a name of its
    // own; KWin does not load a second script under a name already loaded.
    static int scripts = 0;
    const QString path = m_dir + QStringLiteral("/script-%1.js").arg(++scripts);
    // The `windows()` helper put before each script hides the difference between KWin versions,
    // which name the window list differently.
    testing_support::writeFile(
        path,
        "function windows() {\n"
        "    return workspace.windowList ? workspace.windowList() : workspace.clientList();\n"
        "}\n" +
            script.toUtf8());
    // Named after this session's bus: a connection to an earlier session keeps its name.
    QDBusConnection bus =
        QDBusConnection::connectToBus(m_busAddress, QStringLiteral("kwin-e2e ") + m_busAddress);
    const auto call = [&](const QString& method, const QVariantList& arguments) {
        QDBusMessage m = QDBusMessage::createMethodCall(
            QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
            QStringLiteral("org.kde.kwin.Scripting"), method);
        m.setArguments(arguments);
        return bus.call(m, QDBus::Block, 5000);
    };
    const QDBusMessage loaded =
        call(QStringLiteral("loadScript"), {path, QStringLiteral("script-%1").arg(scripts)});
    // A refusal can arrive as a D-Bus error or as a normal reply with a negative script id, so
    // both are checked.
    if (loaded.type() != QDBusMessage::ReplyMessage || loaded.arguments().value(0).toInt() < 0)
        return false;
    return call(QStringLiteral("start"), {}).type() == QDBusMessage::ReplyMessage;
}

}  // namespace e2e
