/*
 * Loads a generated script into KWin and receives its reports as D-Bus calls on an object exported
 * here. Creation runs in a fixed order: find KWin's unique name, export the object, write the
 * script to a file, then have KWin load and start it. Reports arrive in windowActivated(), which
 * checks the sender, stores the application and emits the signal. When KWin's bus name changes
 * owner the script is loaded again, and the destructor takes script, file and object away.
 */
#include "host/desktop/KWinActiveApplication.h"

#include <unistd.h>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSaveFile>
#include <QStandardPaths>

#include "host/desktop/WindowOwner.h"

namespace host {
namespace {

const QString kKWinService = QStringLiteral("org.kde.KWin");
const QString kObjectPath = QStringLiteral("/org/pebblora/Pebblora/ActiveWindow");
const QString kPluginName = QStringLiteral("pebblora-active-window");
// KWin answers at once; one that does not must not hold the launch up for long.
constexpr int kCallTimeoutMs = 3000;

// Just builds the message; the caller sends it and chooses how long to wait.
QDBusMessage scripting(const QString& method, const QVariantList& arguments = {}) {
    QDBusMessage m =
        QDBusMessage::createMethodCall(kKWinService, QStringLiteral("/Scripting"),
                                       QStringLiteral("org.kde.kwin.Scripting"), method);
    m.setArguments(arguments);
    return m;
}

// A JavaScript string literal holding `text`: JSON quotes strings as JavaScript does.
QByteArray javaScriptString(const QString& text) {
    // A JSON document needs an array or object around the string, so it is wrapped and the
    // brackets are cut off again: [":1.42"] becomes ":1.42" with its quotes kept.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

}  // namespace

// The service name is the one part filled in. When it starts, the script follows the window
// already active, so a first report needs no change of focus. It listens to one window at a time
// and lets go of the last before taking the next; otherwise windows in the background would go on
// reporting their moves. Whether workspace.windowActivated exists decides between the Plasma 6 and
// the 5.27 names.
QByteArray KWinActiveApplication::script(const QString& service) {
    // Plasma 6 speaks of windows, 5.27 of clients. A moment without an active window
    // reports nothing: the last application stays. The client geometry, the window's own area
    // inside the decorations, is told to scripts from Plasma 6 on. Geometry is fractional
    // under a fractional scale: whole pixels go out.
    return QByteArrayLiteral("const service = ") + javaScriptString(service) +
           QByteArrayLiteral(R"(;
function report(window) {
    if (!window) return;
    const frame = window.frameGeometry;
    const client = window.clientGeometry || {x: 0, y: 0, width: 0, height: 0};
    const r = Math.round;
    callDBus(service, "/org/pebblora/Pebblora/ActiveWindow", "org.pebblora.Pebblora.ActiveWindow",
             "windowActivated", JSON.stringify({
                 resourceClass: String(window.resourceClass), resourceName: String(window.resourceName),
                 desktopFileName: String(window.desktopFileName || ""), pid: window.pid,
                 caption: String(window.caption),
                 x: r(frame.x), y: r(frame.y), width: r(frame.width), height: r(frame.height),
                 clientX: r(client.x), clientY: r(client.y),
                 clientWidth: r(client.width), clientHeight: r(client.height)}));
}
// The window in front moved or resized (maximized, tiled, dragged) tells again where it is;
// a drag moves it on every frame, so only its end does.
let followed = null;
function moved() {
    if (followed && !followed.move && !followed.resize) report(followed);
}
function settled() {
    if (followed) report(followed);
}
function moveResizeFinished(window) {
    return window.interactiveMoveResizeFinished || window.clientFinishUserMovedResized;
}
function follow(window) {
    if (!window) return;
    try {
        if (followed) {
            followed.frameGeometryChanged.disconnect(moved);
            moveResizeFinished(followed).disconnect(settled);
        }
    } catch (e) {
        // closed already
    }
    followed = window;
    report(window);
    window.frameGeometryChanged.connect(moved);
    moveResizeFinished(window).connect(settled);
}
if (workspace.windowActivated) {
    workspace.windowActivated.connect(follow);
    follow(workspace.activeWindow);
} else {
    workspace.clientActivated.connect(follow);
    follow(workspace.activeClient);
}
)");
}

std::optional<RunningApplication> KWinActiveApplication::applicationFromReport(
    const QByteArray& json, const DesktopEntries& entries) {
    const QJsonObject report = QJsonDocument::fromJson(json).object();
    // Unreadable JSON gives an empty object as well, so it counts as no report.
    if (report.isEmpty()) return std::nullopt;
    WindowOwner owner;
    owner.instance = report.value(QStringLiteral("resourceName")).toString();
    owner.wmClass = report.value(QStringLiteral("resourceClass")).toString();
    owner.appId = report.value(QStringLiteral("desktopFileName")).toString();
    owner.pid = reportedPid(report);
    RunningApplication app = applicationOwning(owner, entries);
    app.window = reportedWindow(report, report.value(QStringLiteral("caption")).toString());
    return app;
}

std::unique_ptr<KWinActiveApplication> KWinActiveApplication::create(QDBusConnection bus,
                                                                     QObject* parent) {
    if (!bus.isConnected() || !bus.interface()) return nullptr;
    if (!bus.interface()->isServiceRegistered(kKWinService)) return nullptr;
    std::unique_ptr<KWinActiveApplication> source(new KWinActiveApplication(bus, parent));
    // The object must be on the bus before the script starts, because the script reports at once
    // and the call needs a receiver. If a step fails, destroying the source undoes what was done.
    // On success frontmostApplication() stays empty until the first report has been handled.
    if (source->m_kwinOwner.isEmpty() ||
        !bus.registerObject(kObjectPath, source.get(), QDBusConnection::ExportAllSlots) ||
        !source->loadScript())
        return nullptr;
    return source;
}

// Needs a connected bus, as create() has checked: the interface is used right in the initializers.
// The owner comes out empty if KWin left the bus in the meantime.
KWinActiveApplication::KWinActiveApplication(QDBusConnection bus, QObject* parent)
    : ActiveApplicationSource(parent),
      m_bus(bus),
      m_kwinOwner(bus.interface()->serviceOwner(kKWinService).value()),
      m_kwinWatcher(new QDBusServiceWatcher(kKWinService, bus,
                                            QDBusServiceWatcher::WatchForOwnerChange, this)) {
    // A KWin started again has lost our script and has another name: follow it.
    connect(m_kwinWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                // Set before loading, since unloadScript() skips an empty owner and
                // windowActivated() compares senders with it. An empty new owner means KWin has
                // gone: nothing is loaded, and reports are refused until it is back.
                m_kwinOwner = newOwner;
                if (!newOwner.isEmpty()) loadScript();
            });
}

KWinActiveApplication::~KWinActiveApplication() {
    // While the object is still exported, so that KWin stops reporting before the receiver
    // disappears. The path is empty when loadScript() never ran, and then there is no file to
    // remove.
    unloadScript();
    if (!m_scriptPath.isEmpty()) QFile::remove(m_scriptPath);
    m_bus.unregisterObject(kObjectPath);
}

bool KWinActiveApplication::loadScript() {
    if (m_scriptPath.isEmpty()) {
        QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (dir.isEmpty()) dir = QDir::tempPath();
        // The process id keeps two running instances from overwriting each other's file. The path
        // is chosen once, so a reload after a KWin restart writes the same file again and leaves
        // one to clean up.
        m_scriptPath = dir + QStringLiteral("/pebblora-kwin-%1.js").arg(::getpid());
    }
    QSaveFile file(m_scriptPath);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // A failed write is not checked here because commit() reports it. The file must be complete
    // before KWin is given its path.
    file.write(script(m_bus.baseService()));
    if (!file.commit()) return false;

    unloadScript();  // one left by an instance that ended without unloading it
    const QDBusMessage loaded =
        m_bus.call(scripting(QStringLiteral("loadScript"), {m_scriptPath, kPluginName}),
                   QDBus::Block, kCallTimeoutMs);
    // KWin answers with a script number, and a negative one is a refusal, as for a plugin name
    // that is still loaded; hence the unloading just before.
    if (loaded.type() != QDBusMessage::ReplyMessage || loaded.arguments().value(0).toInt() < 0)
        return false;
    // Loading alone runs nothing; the script begins to report after this call.
    return m_bus.call(scripting(QStringLiteral("start")), QDBus::Block, kCallTimeoutMs).type() ==
           QDBusMessage::ReplyMessage;
}

void KWinActiveApplication::unloadScript() {
    if (m_kwinOwner.isEmpty()) return;
    m_bus.call(scripting(QStringLiteral("unloadScript"), {kPluginName}), QDBus::Block,
               kCallTimeoutMs);
}

void KWinActiveApplication::windowActivated(const QString& report) {
    // Anyone on the bus can call us; only KWin knows which window is active.
    if (!calledFromDBus() || message().service() != m_kwinOwner) {
        // A direct call from C++ has no message to answer, so it is dropped without a reply.
        if (calledFromDBus())
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("only KWin reports windows"));
        return;
    }
    const auto app = applicationFromReport(report.toUtf8(), m_entries);
    // An empty report leaves the previous application in place.
    if (!app) return;
    m_front = app;
    // The script also reports when the followed window has moved or changed size, so this can fire
    // again for the same application with a new frame.
    Q_EMIT activated(*app);
}

std::optional<RunningApplication> KWinActiveApplication::frontmostApplication() {
    return m_front;
}

}  // namespace host
