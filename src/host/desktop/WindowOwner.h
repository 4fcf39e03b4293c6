#pragma once

#include <QJsonObject>
#include <QString>

#include "host/desktop/Workspace.h"

namespace host {

class DesktopEntries;

// What a desktop tells of the program behind a window; any part may be missing.
struct WindowOwner {
    QString instance = QString();  // X11 WM_CLASS instance, or the program's own name
    QString wmClass = QString();   // X11 WM_CLASS class, or a Wayland app id
    QString appId = QString();     // the desktop-file id it names (Wayland app id, GTK id)
    quint32 pid = 0;
};

// The application behind the window: this one, an installed one found by its desktop entry,
// or one known only by its window class; without a name when nothing names it.
RunningApplication applicationOwning(const WindowOwner& owner, const DesktopEntries& entries);

// What the desktop shell's scripts of ours (the GNOME Shell extension, the KWin script) report
// of the window in front, in the keys both write: its process id ("pid"; 0 when it is none),
// and its title with its frame ("x", "y", "width", "height") and own area ("clientX",
// "clientY", "clientWidth", "clientHeight").
quint32 reportedPid(const QJsonObject& report);
FrontWindow reportedWindow(const QJsonObject& report, const QString& title);

// The name of the program a process runs (/proc/<pid>/comm); empty when it cannot be read.
QString executableName(quint32 pid);

}  // namespace host
