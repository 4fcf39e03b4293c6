#pragma once

#include <optional>

#include <QAbstractNativeEventFilter>
#include <QObject>

#include "host/DesktopEntries.h"
#include "host/Workspace.h"

namespace host {

// Follows _NET_ACTIVE_WINDOW on the X11 root window and names the application behind it
// from its WM_CLASS, _NET_WM_PID and the installed desktop entries, with the window's
// title and frame.
class X11ActiveApplication final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // None when the application does not run on X11.
    static std::unique_ptr<X11ActiveApplication> create(QObject* parent = nullptr);
    ~X11ActiveApplication() override;
    Q_DISABLE_COPY_MOVE(X11ActiveApplication)

    // Read on demand from the root window.
    std::optional<RunningApplication> frontmostApplication();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

Q_SIGNALS:
    void activated(const host::RunningApplication& application);

private:
    X11ActiveApplication(void* connection, unsigned root, QObject* parent);
    // The application with its window's title and frame.
    std::optional<RunningApplication> applicationOf(unsigned window);
    std::optional<RunningApplication> namedApplicationOf(unsigned window);

    void* connection;  // xcb_connection_t, owned by Qt
    unsigned root;
    unsigned activeWindowAtom = 0;
    unsigned pidAtom = 0;
    unsigned nameAtom = 0;
    unsigned utf8StringAtom = 0;
    unsigned frameExtentsAtom = 0;
    unsigned lastActiveWindow = 0;
    DesktopEntries entries;
};

}  // namespace host
