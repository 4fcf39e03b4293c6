/*
 * Sets and reads back the window manager hints of a native window, and tells whether a compositing
 * manager runs. Setting writes the properties straight onto the window, then, if it is visible,
 * also sends the same wishes as messages to its root window. The calls share no state: each
 * fetches the application's connection and looks its atoms up again. Reads block for the server's
 * reply, while writes are only queued until the final flush.
 */
#include "host/desktop/X11WindowState.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <QWindow>

#include "host/desktop/X11Support.h"

namespace host {

namespace {

constexpr quint32 kAllDesktops = 0xFFFFFFFF;
constexpr quint32 kNetWmStateAdd = 1;
constexpr quint32 kSourceApplication = 1;

// The name in the reply has no terminating zero, so its length must be passed along.
QString atomName(xcb_connection_t* connection, xcb_atom_t atom) {
    XcbReply<xcb_get_atom_name_reply_t> reply(
        xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, atom), nullptr),
        &std::free);
    if (!reply) return {};
    return QString::fromLatin1(xcb_get_atom_name_name(reply.get()),
                               xcb_get_atom_name_name_length(reply.get()));
}

xcb_window_t rootOf(xcb_connection_t* connection, xcb_window_t window) {
    XcbReply<xcb_get_geometry_reply_t> reply(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr),
        &std::free);
    return reply ? reply->root : xcb_window_t(XCB_WINDOW_NONE);
}

// A window without the property gives a reply of type none and format 0, which ends as an empty
// list just like a failed request. The length counts 32-bit units, so at most 1024 atoms are read.
std::vector<xcb_atom_t> atomList(xcb_connection_t* connection, xcb_window_t window,
                                 xcb_atom_t property) {
    const auto cookie = xcb_get_property(connection, 0, window, property, XCB_ATOM_ATOM, 0, 1024);
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr),
                                             &std::free);
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_ATOM) return {};
    const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    return std::vector<xcb_atom_t>(data, data + reply->value_len);
}

// The event goes to the root but names the client window inside. The two substructure masks select
// who gets it: the window manager listens with them on the root.
void sendToRoot(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window,
                xcb_atom_t type, std::array<quint32, 5> data) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    for (size_t i = 0; i < data.size(); ++i) event.data.data32[i] = data[i];
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

}  // namespace

void keepFloatingOnAllWorkspaces(QWindow* window) {
    xcb_connection_t* connection = x11Connection();
    // The handle is tested before winId(), which would otherwise create the native window as a
    // side effect.
    if (!connection || !window || !window->handle()) return;
    const auto id = static_cast<xcb_window_t>(window->winId());

    const xcb_atom_t wmState = internAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t wmDesktop = internAtom(connection, "_NET_WM_DESKTOP");
    const std::vector<xcb_atom_t> wanted{internAtom(connection, "_NET_WM_STATE_STICKY"),
                                         internAtom(connection, "_NET_WM_STATE_ABOVE"),
                                         internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                         internAtom(connection, "_NET_WM_STATE_SKIP_PAGER")};

    // Unmapped: the window manager reads these properties when the window is mapped (Qt
    // merges its own states into what it finds there).
    std::vector<xcb_atom_t> states = atomList(connection, id, wmState);
    // States already present are kept and not doubled: a window holding only ABOVE ends with
    // ABOVE, STICKY, SKIP_TASKBAR, SKIP_PAGER. The merge matters because the write below replaces
    // the whole property.
    for (xcb_atom_t atom : wanted)
        if (atom != XCB_ATOM_NONE && std::find(states.begin(), states.end(), atom) == states.end())
            states.push_back(atom);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, wmState, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(states.size()), states.data());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, wmDesktop, XCB_ATOM_CARDINAL, 32, 1,
                        &kAllDesktops);

    // Mapped: the window manager owns the properties and takes requests on the root window.
    if (window->isVisible()) {
        const xcb_window_t root = rootOf(connection, id);
        if (root != XCB_WINDOW_NONE) {
            sendToRoot(connection, root, id, wmDesktop,
                       {kAllDesktops, kSourceApplication, 0, 0, 0});
            // One state message carries two atoms, so four take two messages: i = 0 sends STICKY
            // with ABOVE, i = 2 sends SKIP_TASKBAR with SKIP_PAGER. An odd atom at the end of the
            // list would not be sent, so keep the count even.
            for (size_t i = 0; i + 1 < wanted.size(); i += 2)
                sendToRoot(connection, root, id, wmState,
                           {kNetWmStateAdd, wanted[i], wanted[i + 1], kSourceApplication, 0});
        }
    }
    // xcb buffers requests; without the flush they could wait there until something else sends
    // them.
    xcb_flush(connection);
}

bool x11WithoutCompositing() {
    xcb_connection_t* connection = x11Connection();
    if (!connection) return false;
    // The compositing manager of screen 0 owns this selection (EWMH).
    const xcb_atom_t selection = internAtom(connection, "_NET_WM_CM_S0");
    // A failed lookup counts as no compositing, as does a failed owner query below.
    if (selection == XCB_ATOM_NONE) return true;
    XcbReply<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection),
                                      nullptr),
        &std::free);
    return !reply || reply->owner == XCB_WINDOW_NONE;
}

std::optional<X11WindowState> readX11WindowState(QWindow* window) {
    xcb_connection_t* connection = x11Connection();
    if (!connection || !window || !window->handle()) return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window->winId());
    X11WindowState result;
    // Each name costs its own round trip to the server.
    for (xcb_atom_t atom : atomList(connection, id, internAtom(connection, "_NET_WM_STATE")))
        result.states.append(atomName(connection, atom));
    const auto cookie = xcb_get_property(
        connection, 0, id, internAtom(connection, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 0, 1);
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr),
                                             &std::free);
    // A missing or malformed property leaves the desktop unset, which keeps it apart from desktop
    // 0. A window on all desktops reads as 0xFFFFFFFF.
    if (reply && reply->format == 32 && reply->value_len == 1)
        result.desktop = *static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    return result;
}

}  // namespace host
