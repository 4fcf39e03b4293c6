#pragma once

#include <functional>
#include <optional>

#include <xcb/xcb.h>

#include <QByteArray>
#include <QImage>
#include <QMargins>
#include <QRect>
#include <QString>

namespace e2e {

// The test process's own connection to the X server, for playing the window manager's part.
struct X11Display {
    X11Display();
    // A connection of its own to another X server, such as an OwnDisplay.
    explicit X11Display(const QString& displayName);
    ~X11Display();
    X11Display(const X11Display&) = delete;
    X11Display& operator=(const X11Display&) = delete;
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;

    xcb_atom_t atom(const char* name);
    // A plain window with WM_CLASS set from "instance\0Class\0" of the given length.
    xcb_window_t window(const char* instanceAndClass, int classLength);
    // _NET_ACTIVE_WINDOW of the root window; none when unset.
    xcb_window_t activeWindow();
    // The window that has the keyboard focus, as the server sees it.
    xcb_window_t inputFocus();
    // Asks the window manager to close the window, as its close button does.
    void requestClose(xcb_window_t window);
    // Sets _NET_ACTIVE_WINDOW on the root window.
    void activate(xcb_window_t window);

    struct Found {
        xcb_window_t window;
        QRect geometry;      // in root coordinates
        QByteArray wmState;  // _NET_WM_STATE atoms, raw
    };
    // The first mapped top-level window whose WM_CLASS class is `wmClass` and, when given,
    // whose _NET_WM_WINDOW_TYPE holds `windowType` (the tray panel is a utility window,
    // the welcome window a normal one).
    std::optional<Found> findMappedWindow(const QByteArray& wmClass,
                                          const char* windowType = nullptr);
    bool hasWindowType(xcb_window_t window, const char* windowType);
    // The first mapped window of the window manager's client list titled `title`.
    std::optional<Found> findClientByTitle(const QString& title);
    // The first mapped window of the window manager's client list of WM_CLASS class
    // `wmClass` and, when given, of the window type.
    std::optional<Found> findClientByClass(const QByteArray& wmClass,
                                           const char* windowType = nullptr);
    // _NET_FRAME_EXTENTS of a managed window: what the window manager's frame adds.
    QMargins frameExtents(xcb_window_t window);
    // The window with the frame the window manager put around it, in root coordinates.
    QRect frame(const Found& window) {
        return window.geometry.marginsAdded(frameExtents(window.window));
    }
    // What the window shows; null when it cannot be read.
    QImage grab(xcb_window_t window);
    // Whether the raw _NET_WM_STATE atoms hold the named one.
    bool hasState(const QByteArray& wmState, const char* name);
    // The window's _NET_WM_STATE atoms, raw; empty when it has none.
    QByteArray wmStateOf(xcb_window_t window);

private:
    bool m_owned = false;
    std::optional<Found> findClient(const std::function<bool(xcb_window_t)>& matches);
};

}  // namespace e2e
