#pragma once

#include <optional>

#include <xcb/xcb.h>

#include <QByteArray>
#include <QRect>
#include <QString>

namespace e2e {

// The test process's own connection to the X server, for playing the window manager's part.
struct X11Display {
    X11Display();
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;

    xcb_atom_t atom(const char* name);
    // A plain window with WM_CLASS set from "instance\0Class\0" of the given length.
    xcb_window_t window(const char* instanceAndClass, int classLength);
    // Sets _NET_ACTIVE_WINDOW on the root window.
    void activate(xcb_window_t window);

    struct Found {
        xcb_window_t window;
        QRect geometry;  // in root coordinates
        QByteArray wmState;  // _NET_WM_STATE atoms, raw
    };
    // The first mapped top-level window whose WM_CLASS class is `wmClass`.
    std::optional<Found> findMappedWindow(const QByteArray& wmClass);
};

}  // namespace e2e
