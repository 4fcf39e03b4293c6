#pragma once

#include <optional>

#include <QAbstractNativeEventFilter>

#include "host/DesktopEntries.h"
#include "host/desktop/ActiveApplicationSource.h"

namespace host {

// Follows _NET_ACTIVE_WINDOW on the X11 root window and names the application behind it
// from its WM_CLASS, _NET_WM_PID and the installed desktop entries, with the window's
// title and frame. Under XWayland no window is active while a native Wayland window has the
// focus: that one is in front, unidentified.
class X11ActiveApplication final : public ActiveApplicationSource,
                                   public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // None when the application does not run on X11.
    static std::unique_ptr<X11ActiveApplication> create(bool underWayland,
                                                        QObject* parent = nullptr);
    ~X11ActiveApplication() override;
    Q_DISABLE_COPY_MOVE(X11ActiveApplication)

    // Read on demand from the root window.
    std::optional<RunningApplication> frontmostApplication() override;
    QString sourceName() const override { return QStringLiteral("x11"); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    X11ActiveApplication(void* connection, unsigned root, bool underWayland, QObject* parent);
    std::optional<RunningApplication> noActiveWindow() const;
    // The application with its window's title and frame.
    std::optional<RunningApplication> applicationOf(unsigned window);
    std::optional<RunningApplication> namedApplicationOf(unsigned window);

    void* m_connection;  // xcb_connection_t, owned by Qt
    unsigned m_root;
    bool m_underWayland;
    unsigned m_activeWindowAtom = 0;
    unsigned m_pidAtom = 0;
    unsigned m_nameAtom = 0;
    unsigned m_utf8StringAtom = 0;
    unsigned m_frameExtentsAtom = 0;
    unsigned m_lastActiveWindow = 0;
    DesktopEntries m_entries;
};

}  // namespace host
