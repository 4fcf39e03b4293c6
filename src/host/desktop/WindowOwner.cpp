/*
 * Turns what a desktop says about a window into the application that owns it. Evidence is tried in
 * a fixed order: this process itself, a desktop entry for the app id, one for the instance, class
 * or executable name, and last the bare class or app id. The report readers turn a script's JSON
 * into a pid and rectangles, with zero for missing numbers.
 */
#include "host/desktop/WindowOwner.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

#include "host/DesktopEntries.h"
#include "host/Preferences.h"

namespace host {
namespace {

bool isOurs(const WindowOwner& owner) {
    // A known pid settles it alone: another process with our class name is not us.
    if (owner.pid != 0) return owner.pid == static_cast<quint32>(::getpid());
    // Without a pid: the class Qt gives our X11 windows, or our desktop id on Wayland.
    for (const QString& id : {owner.wmClass, owner.appId})
        if (!id.isEmpty() &&
            (id.compare(QCoreApplication::applicationName(), Qt::CaseInsensitive) == 0 ||
             id.compare(QGuiApplication::desktopFileName(), Qt::CaseInsensitive) == 0))
            return true;
    return false;
}

}  // namespace

QString executableName(quint32 pid) {
    if (pid == 0) return {};
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly)) return {};
    // The kernel ends comm with a newline, which would spoil a comparison with entry names.
    return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

RunningApplication applicationOwning(const WindowOwner& owner, const DesktopEntries& entries) {
    if (isOurs(owner))
        return RunningApplication{QCoreApplication::applicationName(),
                                  QString::fromLatin1(kApplicationDomain)};
    const QString executable = executableName(owner.pid);
    std::optional<DesktopEntry> entry;
    if (!owner.appId.isEmpty()) entry = entries.find(owner.appId, owner.appId);
    // Reached when the app id is empty or matched no entry; with nothing to search by, the lookup
    // is skipped.
    if (!entry && (!owner.instance.isEmpty() || !owner.wmClass.isEmpty() || !executable.isEmpty()))
        entry = entries.find(owner.instance, owner.wmClass, executable);
    if (entry)
        return RunningApplication{.localizedName = DesktopEntries::applicationName(
                                      *entry, {owner.wmClass, owner.appId, executable}),
                                  .bundleIdentifier = entry->id,
                                  .terminalEmulator = entry->terminalEmulator};
    QString name = !owner.wmClass.isEmpty() ? owner.wmClass : owner.appId;
    if (name.isEmpty()) return RunningApplication{};  // in front, but without a name
    // "org.freedesktop.weston.wayland-terminal" is known by its last part.
    if (!name.contains(QLatin1Char(' '))) name = name.section(QLatin1Char('.'), -1);
    // A name ending in a dot has an empty last part and so counts as no name.
    return name.isEmpty() ? RunningApplication{} : RunningApplication{name, std::nullopt};
}

quint32 reportedPid(const QJsonObject& report) {
    const double pid = report.value(QStringLiteral("pid")).toDouble();
    // The range is checked before the cast because converting a double that does not fit is
    // undefined; 4294967296 is the first value too large for 32 bits.
    return pid > 0 && pid < 4294967296.0 ? static_cast<quint32>(pid) : 0;
}

FrontWindow reportedWindow(const QJsonObject& report, const QString& title) {
    const auto number = [&](const char* key) { return report.value(QLatin1String(key)).toInt(); };
    return FrontWindow{
        title, QRect(number("x"), number("y"), number("width"), number("height")),
        QRect(number("clientX"), number("clientY"), number("clientWidth"), number("clientHeight"))};
}

}  // namespace host
