/*
 * Reads from the X server how much of the desktop's edges each managed window reserves, and cuts
 * those bands from a monitor's rectangle. x11PanelStruts asks the root window for the client list,
 * then each client for its strut, and turns the raw numbers into PanelStrut values; freeArea is
 * plain arithmetic on them and needs no connection. Everything counts in device pixels of the root
 * window, so the monitor and desktop size given to freeArea must too. A failed property read
 * counts as nothing reserved.
 */
#include "host/desktop/PanelStruts.h"

#include <algorithm>

#include "host/desktop/X11Support.h"

namespace host {

namespace {

// The cardinals of a property; empty when it is unset or of another kind.
QList<uint32_t> cardinals(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                          uint32_t count) {
    // The length is in 32-bit units, so count is the number of values asked for. The null pointer
    // discards errors: a window that closed after the list was read gives no reply and ends as an
    // empty list.
    XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, property, XCB_ATOM_CARDINAL, 0, count), nullptr),
        &std::free);
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_CARDINAL ||
        reply->value_len < count)
        return {};
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // The values lie inside the reply, which is freed on return, so they are copied out.
    return QList<uint32_t>(values, values + count);
}

xcb_window_t rootWindow(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// Whether [a0, a1] and [b0, b1] share a pixel.
bool overlaps(int a0, int a1, int b0, int b1) {
    return a0 <= b1 && b0 <= a1;
}

int asInt(uint32_t value) {
    // A dock never keeps more than a desktop; a wild value must not overflow.
    return static_cast<int>(std::min<uint32_t>(value, 1u << 24));
}

}  // namespace

// Fewer than twelve values give an all-zero strut, which freeArea passes over because a band needs
// a width above 0.
PanelStrut PanelStrut::fromPartial(const QList<uint32_t>& v) {
    PanelStrut s;
    if (v.size() < 12) return s;
    s.left = asInt(v[0]);
    s.right = asInt(v[1]);
    s.top = asInt(v[2]);
    s.bottom = asInt(v[3]);
    s.leftStartY = asInt(v[4]);
    s.leftEndY = asInt(v[5]);
    s.rightStartY = asInt(v[6]);
    s.rightEndY = asInt(v[7]);
    s.topStartX = asInt(v[8]);
    s.topEndX = asInt(v[9]);
    s.bottomStartX = asInt(v[10]);
    s.bottomEndX = asInt(v[11]);
    return s;
}

PanelStrut PanelStrut::fromFull(const QList<uint32_t>& v, const QSize& desktop) {
    PanelStrut s;
    if (v.size() < 4) return s;
    s.left = asInt(v[0]);
    s.right = asInt(v[1]);
    s.top = asInt(v[2]);
    s.bottom = asInt(v[3]);
    // The starts stay 0 and the ends are inclusive: on a desktop 1920 wide the top band runs from
    // 0 to 1919.
    s.leftEndY = s.rightEndY = desktop.height() - 1;
    s.topEndX = s.bottomEndX = desktop.width() - 1;
    return s;
}

QRect freeArea(const QRect& monitor, const QSize& desktop, const QList<PanelStrut>& struts) {
    // The overlap tests use the untouched monitor and the edges move only by max and min, so the
    // order of the struts does not matter and docks on one edge do not add up: 30 and 50 at the
    // top give 50.
    int left = monitor.left();
    int right = monitor.right();
    int top = monitor.top();
    int bottom = monitor.bottom();
    for (const PanelStrut& s : struts) {
        // Each kept band, as the rectangle of the desktop it covers, cut from the monitor
        // where the two overlap.
        if (s.left > 0 && overlaps(0, s.left - 1, monitor.left(), monitor.right()) &&
            overlaps(s.leftStartY, s.leftEndY, monitor.top(), monitor.bottom()))
            left = std::max(left, s.left);
        // On a desktop 3840 wide, a right strut of 64 covers columns 3776 to 3839. A monitor
        // spanning 1920 to 3839 then ends at 3775, and one spanning 0 to 1919 is untouched.
        if (s.right > 0 &&
            overlaps(desktop.width() - s.right, desktop.width() - 1, monitor.left(),
                     monitor.right()) &&
            overlaps(s.rightStartY, s.rightEndY, monitor.top(), monitor.bottom()))
            right = std::min(right, desktop.width() - s.right - 1);
        if (s.top > 0 && overlaps(0, s.top - 1, monitor.top(), monitor.bottom()) &&
            overlaps(s.topStartX, s.topEndX, monitor.left(), monitor.right()))
            top = std::max(top, s.top);
        if (s.bottom > 0 &&
            overlaps(desktop.height() - s.bottom, desktop.height() - 1, monitor.top(),
                     monitor.bottom()) &&
            overlaps(s.bottomStartX, s.bottomEndX, monitor.left(), monitor.right()))
            bottom = std::min(bottom, desktop.height() - s.bottom - 1);
    }
    // A dock that would leave nothing leaves the monitor as it is.
    if (left > right || top > bottom) return monitor;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QList<PanelStrut> x11PanelStruts() {
    xcb_connection_t* c = x11Connection();
    if (!c) return {};
    const xcb_window_t root = rootWindow(c);
    const xcb_atom_t clientList = internAtom(c, "_NET_CLIENT_LIST");
    const xcb_atom_t partial = internAtom(c, "_NET_WM_STRUT_PARTIAL");
    const xcb_atom_t full = internAtom(c, "_NET_WM_STRUT");
    const QSize desktop = x11DesktopSize();

    XcbReply<xcb_get_property_reply_t> list(
        xcb_get_property_reply(
            c, xcb_get_property(c, 0, root, clientList, XCB_ATOM_WINDOW, 0, 4096), nullptr),
        &std::free);
    // An unset property comes back with format 0.
    if (!list || list->format != 32) return {};
    const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
    QList<PanelStrut> struts;
    for (uint32_t i = 0; i < list->value_len; ++i) {
        // The partial form wins where a dock sets both.
        if (const QList<uint32_t> values = cardinals(c, windows[i], partial, 12); !values.isEmpty())
            struts.append(PanelStrut::fromPartial(values));
        else if (const QList<uint32_t> old = cardinals(c, windows[i], full, 4); !old.isEmpty())
            struts.append(PanelStrut::fromFull(old, desktop));
    }
    return struts;
}

QSize x11DesktopSize() {
    xcb_connection_t* c = x11Connection();
    if (!c) return {};
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    // The setup reply keeps the size of the moment the connection was made.
    XcbReply<xcb_get_geometry_reply_t> reply(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, screen->root), nullptr), &std::free);
    // Right and bottom struts are measured from this size, so the live one is preferred and the
    // one from the setup is only the fallback.
    if (reply) return QSize(reply->width, reply->height);
    return QSize(screen->width_in_pixels, screen->height_in_pixels);
}

}  // namespace host
