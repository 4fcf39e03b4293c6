/*
 * Switches starting at login on and off through a desktop entry in the user's autostart folder.
 * That file is the only state: isEnabled() reads it afresh, and setEnabled() compares the answer
 * with the wish before it writes or removes the entry. Nothing is cached, so a change made to the
 * file by other programs is seen at the next call.
 */
#include "host/LoginItemController.h"

#include <cerrno>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "host/Preferences.h"

namespace host {
namespace LoginItemController {
namespace {

// Qt's file classes give a reason but no errno.
Status failed(const QString& reason) {
    return Status{EIO, reason};
}

// One Exec argument: quoted when it holds a reserved character, then escaped as a
// desktop-entry string, so a path with blanks, quotes or "%" starts exactly that file.
QString execArgument(const QString& argument) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument needs quotes, or it would vanish from the line.
    bool needsQuotes = argument.isEmpty();
    for (const QChar c : argument)
        if (reserved.contains(c)) needsQuotes = true;
    QString quoted;
    if (needsQuotes) {
        quoted += QLatin1Char('"');
        for (const QChar c : argument) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
                c == QLatin1Char('\\'))
                quoted += QLatin1Char('\\');
            quoted += c;
        }
        quoted += QLatin1Char('"');
    } else {
        quoted = argument;
    }
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // Must come last, because it also doubles the backslashes that quoting added. For /opt/a$b,
    // quoting gives "/opt/a\$b" and this step "/opt/a\\$b"; a reader undoes the two layers in
    // reverse order.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return quoted;
}

// Hidden counts only inside the main group, so the same key under another heading is ignored.
// Blanks around the key and value are allowed, but the value must be exactly "true".
bool isHidden(const QByteArray& contents) {
    bool inMainGroup = false;
    for (const QByteArray& raw : contents.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inMainGroup || equals < 0) continue;
        if (line.left(equals).trimmed() == "Hidden" && line.mid(equals + 1).trimmed() == "true")
            return true;
    }
    return false;
}

// A line break in the path would end the Exec line early and turn the rest into a line of its own,
// so writeEntry() refuses such paths.
bool hasControlCharacters(const QString& text) {
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control) return true;
    return false;
}

Status writeEntry() {
    const QString executable = QCoreApplication::applicationFilePath();
    if (executable.isEmpty() || !QFileInfo(executable).isAbsolute() ||
        hasControlCharacters(executable))
        return Status{
            EINVAL, QStringLiteral("the application's path cannot start at login: ") + executable};
    const QString path = autostartEntryPath();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) return failed(QStringLiteral("cannot create ") + folder);
    // The text goes to a temporary file that replaces the entry only at commit(), so a failure
    // leaves any earlier entry whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return failed(file.errorString());
    // A short write shows in commit(), which then keeps the old state.
    file.write(autostartEntry(executable).toUtf8());
    if (!file.commit()) return failed(file.errorString());
    return {};
}

Status removeEntry() {
    // Only our own entry in the user's autostart folder; a symlink goes, its target stays.
    QFile file(autostartEntryPath());
    if (!file.remove()) return failed(file.errorString());
    return {};
}

}  // namespace

QString autostartEntryPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/") + QString::fromLatin1(host::kApplicationDomain) +
           QStringLiteral(".desktop");
}

bool isEnabled() {
    QFile file(autostartEntryPath());
    if (!file.open(QIODevice::ReadOnly)) return false;
    // An entry marked hidden counts as off although the file exists. The read is capped at 64 KiB,
    // however large the file is.
    return !isHidden(file.read(64 * 1024));
}

Status setEnabled(bool enabled) {
    // With no entry, or a hidden one, switching off does nothing and succeeds, so removeEntry() is
    // not asked to delete a missing file. Switching on replaces a hidden entry with a fresh one.
    if (enabled == isEnabled()) return {};
    return enabled ? writeEntry() : removeEntry();
}

// Only builds the text and touches no file. It relies on the caller for a path without control
// characters, which keeps the Exec value on one line.
QString autostartEntry(const QString& executable) {
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=Pebblora\n"
               "Comment=Names your screenshots as they arrive\n"
               "Exec=") +
           execArgument(executable) +
           QStringLiteral(
               "\n"
               "Icon=org.pebblora.Pebblora\n"
               "Terminal=false\n"
               "X-GNOME-Autostart-enabled=true\n");
}

}  // namespace LoginItemController
}  // namespace host
