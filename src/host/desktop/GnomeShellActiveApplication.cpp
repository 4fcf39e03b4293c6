/*
 * Learns the focused window from a GNOME Shell extension over D-Bus, and writes that extension to
 * disk when it does not answer. Until the extension first speaks, queries and activations are
 * served by the fallback source, if there is one; the first report destroys the fallback, and from
 * then on the last application reported is the answer. The switch goes one way: nothing here
 * returns to the fallback. Both the first answer and later signals pass through changed(), which
 * keeps the state in step.
 */
#include "host/desktop/GnomeShellActiveApplication.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include "host/desktop/WindowOwner.h"

namespace host {
namespace {

const QString kShellService = QStringLiteral("org.gnome.Shell");
const QString kObjectPath = QStringLiteral("/org/pebblora/Pebblora/FocusedWindow");
const QString kInterface = QStringLiteral("org.pebblora.Pebblora.FocusedWindow");
// The shell answers at once; one that does not must not hold the launch up for long.
constexpr int kCallTimeoutMs = 3000;
// GNOME Shell 45 takes extensions only as modules, earlier ones only the other way.
constexpr int kFirstModuleShell = 45;

// Shells before 45 call a global init() and then enable() and disable() on the object it returns.
// So the core's class is handed over directly, and the core must work with Gio and GLib as this
// header declares them.
QByteArray legacyExtension(const QByteArray& core) {
    return QByteArrayLiteral("'use strict';\n\nconst { Gio, GLib } = imports.gi;\n\n") + core +
           QByteArrayLiteral("\nfunction init() {\n    return new FocusedWindow();\n}\n");
}

// From 45 on the shell wants a default-exported class. This one makes a fresh FocusedWindow at
// each enable and drops it at disable, so no state outlives a disabled extension.
QByteArray moduleExtension(const QByteArray& core) {
    return QByteArrayLiteral(
               "import Gio from 'gi://Gio';\nimport GLib from 'gi://GLib';\n"
               "import {Extension} from "
               "'resource:///org/gnome/shell/extensions/extension.js';\n\n") +
           core +
           QByteArrayLiteral(
               "\nexport default class PebbloraFocusedWindow extends Extension {\n"
               "    enable() {\n        this._window = new FocusedWindow();\n        "
               "this._window.enable();\n    }\n\n"
               "    disable() {\n        this._window.disable();\n        this._window = null;\n   "
               " }\n}\n");
}

// True means the file now holds these contents, written or not. QSaveFile replaces the old file
// only on commit, so a failed write leaves the earlier one whole.
bool writeIfDifferent(const QString& path, const QByteArray& contents) {
    QFile current(path);
    if (current.open(QIODevice::ReadOnly) && current.readAll() == contents) return true;
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size() &&
           file.commit();
}

QString shellVersion(QDBusConnection& bus) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        kShellService, QStringLiteral("/org/gnome/Shell"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.gnome.Shell") << QStringLiteral("ShellVersion");
    // Empty on an error or a timeout; install() then finds no number in it and gives up before it
    // touches the disk.
    const QDBusMessage reply = bus.call(get, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    // Properties.Get wraps its value in a D-Bus variant, which has to be opened before the string
    // can be read.
    return reply.arguments().first().value<QDBusVariant>().variant().toString();
}

}  // namespace

QString GnomeShellActiveApplication::installFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/gnome-shell/extensions/") + QLatin1String(kUuid);
}

bool GnomeShellActiveApplication::install(const QString& folder, const QString& shellVersion) {
    bool numeric = false;
    // Only the part before the first dot counts: "46.0" gives 46 and the module form, "43.9" gives
    // 43 and the legacy form, while "3.38" gives 3 and is refused.
    const int major = shellVersion.section(QLatin1Char('.'), 0, 0).toInt(&numeric);
    if (!numeric || major < 40) return false;
    QFile coreFile(QStringLiteral(":/gnome-shell/focused-window.js"));
    if (!coreFile.open(QIODevice::ReadOnly)) return false;
    const QByteArray core = coreFile.readAll();
    // The running shell's own version: it refuses an extension that does not name it.
    const QJsonObject metadata{
        {QStringLiteral("uuid"), QLatin1String(kUuid)},
        {QStringLiteral("name"), QStringLiteral("Pebblora Focused Window")},
        {QStringLiteral("description"),
         QStringLiteral("Tells Pebblora which application is in front, so that screenshots are "
                        "named after it. Nothing leaves this computer.")},
        {QStringLiteral("shell-version"), QJsonArray{QString::number(major)}},
    };
    // The metadata goes first, and if it cannot be written the script is not tried. QJsonObject
    // keeps its keys sorted, so the same version yields the same bytes and an unchanged file is
    // left alone.
    if (!QDir().mkpath(folder)) return false;
    return writeIfDifferent(folder + QStringLiteral("/metadata.json"),
                            QJsonDocument(metadata).toJson()) &&
           writeIfDifferent(folder + QStringLiteral("/extension.js"), major >= kFirstModuleShell
                                                                          ? moduleExtension(core)
                                                                          : legacyExtension(core));
}

std::optional<RunningApplication> GnomeShellActiveApplication::applicationFromReport(
    const QByteArray& json, const DesktopEntries& entries) {
    const QJsonObject report = QJsonDocument::fromJson(json).object();
    // Malformed JSON ends here too, since it parses to an empty object. A missing key further down
    // merely reads as an empty string.
    if (report.isEmpty()) return std::nullopt;
    const auto text = [&](const char* key) { return report.value(QLatin1String(key)).toString(); };
    WindowOwner owner;
    owner.instance = text("wmClassInstance");
    owner.wmClass = text("wmClass");
    // A sandboxed application's id is its desktop-file id; a GTK application's id usually is.
    owner.appId =
        !text("sandboxedAppId").isEmpty() ? text("sandboxedAppId") : text("gtkApplicationId");
    owner.pid = reportedPid(report);
    RunningApplication app = applicationOwning(owner, entries);
    app.window = reportedWindow(report, text("title"));
    return app;
}

std::unique_ptr<GnomeShellActiveApplication> GnomeShellActiveApplication::create(
    QDBusConnection bus, std::unique_ptr<ActiveApplicationSource> fallback, QObject* parent) {
    // Returning null here also destroys the fallback that was passed in; a caller that still wants
    // such a source has to make another.
    if (!bus.isConnected() || !bus.interface() ||
        !bus.interface()->isServiceRegistered(kShellService))
        return nullptr;
    std::unique_ptr<GnomeShellActiveApplication> source(
        new GnomeShellActiveApplication(std::move(fallback), parent));
    // Only the shell's own connection owns org.gnome.Shell: the bus lets no one else's
    // signal through this match.
    bus.connect(kShellService, kObjectPath, kInterface, QStringLiteral("Changed"), source.get(),
                SLOT(changed(QString)));
    // Asked after the signal is connected, so a focus change between the two steps is not lost.
    // The call blocks, and if it fails the version query may block as well, each for up to 3
    // seconds.
    const QDBusMessage reply =
        bus.call(QDBusMessage::createMethodCall(kShellService, kObjectPath, kInterface,
                                                QStringLiteral("Get")),
                 QDBus::Block, kCallTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage) {
        // Any reply proves that the extension runs, even one that names no window. The activation
        // changed() may emit here comes before the caller can connect, so the first application
        // has to be read with frontmostApplication().
        source->m_extensionSpoke = true;
        source->changed(reply.arguments().value(0).toString());
    } else {
        // A shell on Wayland loads a new extension only at the next login.
        install(installFolder(), shellVersion(bus));
    }
    return source;
}

GnomeShellActiveApplication::GnomeShellActiveApplication(
    std::unique_ptr<ActiveApplicationSource> fallback, QObject* parent)
    : ActiveApplicationSource(parent), m_fallback(std::move(fallback)) {
    // The fallback's activations are repeated as our own, so listeners need not reconnect when the
    // extension takes over.
    if (m_fallback)
        connect(m_fallback.get(), &ActiveApplicationSource::activated, this,
                [this](const RunningApplication& app) {
                    if (!m_extensionSpoke) Q_EMIT activated(app);
                });
}

QString GnomeShellActiveApplication::sourceName() const {
    if (m_extensionSpoke || !m_fallback) return QStringLiteral("gnome-shell");
    return m_fallback->sourceName();
}

void GnomeShellActiveApplication::changed(const QString& report) {
    m_extensionSpoke = true;
    // Before the report is parsed: even an empty one ends the fallback's role, so two sources
    // never answer at the same time.
    m_fallback.reset();
    const auto app = applicationFromReport(report.toUtf8(), m_entries);
    if (!app) return;  // nothing focused yet
    // Stored before the signal, so a listener that asks frontmostApplication() gets the
    // application it was just told about.
    m_front = app;
    Q_EMIT activated(*app);
}

std::optional<RunningApplication> GnomeShellActiveApplication::frontmostApplication() {
    // Without a fallback this is empty until the first usable report.
    if (!m_extensionSpoke && m_fallback) return m_fallback->frontmostApplication();
    return m_front;
}

}  // namespace host
