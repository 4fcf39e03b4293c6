#pragma once

#include <memory>
#include <optional>

#include <QObject>

#include "host/desktop/Workspace.h"

namespace host {

// Tells which application is in front and when another one comes to the front: one per
// kind of desktop (X11, a wlroots compositor, KWin, GNOME Shell).
class ActiveApplicationSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ActiveApplicationSource() override = default;

    // None when nothing is in front, or only for a moment between two windows.
    virtual std::optional<RunningApplication> frontmostApplication() = 0;
    // Who tells: "x11", "wlroots", ...
    virtual QString sourceName() const = 0;
    // True while the desktop tells the application in front only to a Shell extension of ours
    // that does not run yet.
    virtual bool needsShellExtension() const { return false; }

Q_SIGNALS:
    // Another application came to the front; on the GUI thread.
    void activated(const host::RunningApplication& application);
};

// The source this session offers, looked for in one place: on a Wayland session the
// compositor's own (wlroots, KWin, GNOME Shell), else X11; null when there is none.
std::unique_ptr<ActiveApplicationSource> createActiveApplicationSource();

}  // namespace host
