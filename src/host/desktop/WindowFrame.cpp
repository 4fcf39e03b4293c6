/*
 * Works out how much the window frame adds on each side. Qt answers for a visible window or when
 * there is no X11 connection. Otherwise the frame extents are read from the X server; if the
 * window has none yet, the window manager is asked to set them and the property is polled, which
 * blocks the calling thread. The native figures are turned into logical pixels last.
 */
#include "host/desktop/WindowFrame.h"

#include <chrono>
#include <optional>
#include <thread>

#include <QWindow>

#include "host/desktop/X11Support.h"

namespace host {

namespace {

bool supported(xcb_connection_t* c, xcb_window_t root, xcb_atom_t wanted) {
    const xcb_atom_t property = internAtom(c, "_NET_SUPPORTED");
    XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, property, XCB_ATOM_ATOM, 0, 4096),
                               nullptr),
        &std::free);
    if (!reply || reply->format != 32) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes and an atom takes four, so 24 bytes hold 6 atoms.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i)
        if (atoms[i] == wanted) return true;
    return false;
}

// _NET_FRAME_EXTENTS as left, right, top, bottom in native pixels; none while unset.
std::optional<QMargins> readExtents(xcb_connection_t* c, xcb_window_t window, xcb_atom_t atom) {
    XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, atom, XCB_ATOM_CARDINAL, 0, 4),
                               nullptr),
        &std::free);
    // Four 32-bit values are read below, so anything under 16 bytes counts as unset.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 16)
        return std::nullopt;
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // QMargins takes left, top, right, bottom, hence the swapped indices: 1, 1, 30, 2 in the
    // property becomes QMargins(1, 30, 1, 2).
    return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
}

QMargins x11Estimate(xcb_connection_t* c, QWindow* window) {
    // winId() creates the native window if needed, so there is an id to ask about before the first
    // show.
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;
    const xcb_atom_t extents = internAtom(c, "_NET_FRAME_EXTENTS");
    const xcb_atom_t request = internAtom(c, "_NET_REQUEST_FRAME_EXTENTS");
    if (std::optional<QMargins> known = readExtents(c, id, extents)) return *known;
    // Without this check, a window manager that does not know the request would cost the full wait
    // below.
    if (!supported(c, root, request)) return {};

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
    // The window manager answers at once or not at all; a tenth of a second covers a busy one.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    do {
        if (std::optional<QMargins> answer = readExtents(c, id, extents)) return *answer;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < deadline);
    return {};
}

QMargins scaled(const QMargins& native, qreal ratio) {
    // A ratio of zero or less cannot be divided by, so the margins stay native. Otherwise each
    // side is rounded on its own: 37 at ratio 1.5 gives 25.
    if (ratio <= 0 || ratio == 1.0) return native;
    return QMargins(qRound(native.left() / ratio), qRound(native.top() / ratio),
                    qRound(native.right() / ratio), qRound(native.bottom() / ratio));
}

}  // namespace

QMargins frameMargins(QWindow* window) {
    if (!window) return {};
    if (window->isVisible()) return window->frameMargins();
    xcb_connection_t* c = x11Connection();
    if (!c) return window->frameMargins();
    return scaled(x11Estimate(c, window), window->devicePixelRatio());
}

}  // namespace host
