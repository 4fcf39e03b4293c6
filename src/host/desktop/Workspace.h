#pragma once

#include <memory>
#include <optional>

#include <QIcon>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QUrl>

#include "host/ScreenArea.h"

namespace host {

// The window in front, as the desktop shows it: its title, its frame (decorations included)
// and its own area inside the decorations, in desktop pixels, the pixels a full-screen capture
// holds. Either rectangle is empty when the desktop does not tell it.
struct FrontWindow {
    QString title;
    QRect frame;
    QRect content = QRect();
};

// An application as the desktop shell knows it; any field may be absent.
struct RunningApplication {
    std::optional<QString> localizedName = std::nullopt;
    std::optional<QString> bundleIdentifier = std::nullopt;
    std::optional<FrontWindow> window = std::nullopt;  // its window in front, where known
    bool terminalEmulator = false;  // its desktop entry calls it a terminal emulator
    // Some window is in front, but the desktop does not tell which application owns it (a
    // native Wayland window, seen from XWayland): the last application named is not in front.
    bool unidentified = false;
};

// The desktop shell: the frontmost application, revealing files, opening URLs, file icons.
class Workspace : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Workspace() override = default;

    // None when no application is in front or there is no window system to ask.
    virtual std::optional<RunningApplication> frontmostApplication() = 0;
    // Shows the file browser with the item selected in its folder.
    virtual void revealInFileBrowser(const QUrl& url) = 0;
    virtual bool openUrl(const QUrl& url) = 0;
    // Never a null icon.
    virtual QIcon iconForFile(const QString& path) = 0;
    // Every screen, in desktop pixels; empty without screens.
    virtual QList<ScreenArea> screenAreas();
    // Which desktop service tells the application in front ("x11", "wlroots", ...); empty
    // when none does.
    virtual QString frontApplicationSource() const { return {}; }
    // True where the desktop tells the application in front only to a Shell extension of
    // ours that does not run yet (GNOME Shell on Wayland until the next login).
    virtual bool frontApplicationNeedsShellExtension() const { return false; }

Q_SIGNALS:
    // Another application became active; delivered on the GUI thread.
    void applicationActivated(const host::RunningApplication& application);
};

// The workspace in use: the desktop's own unless a test installed another.
Workspace& workspace();

// Installs a workspace for the lifetime of the object (tests only).
class ScopedWorkspace final {
public:
    explicit ScopedWorkspace(Workspace* replacement);
    ~ScopedWorkspace();
    ScopedWorkspace(const ScopedWorkspace&) = delete;
    ScopedWorkspace& operator=(const ScopedWorkspace&) = delete;

private:
    Workspace* m_previous;
};

}  // namespace host

Q_DECLARE_METATYPE(host::RunningApplication)
