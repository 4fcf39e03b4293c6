/*
 * Wraps xcb calls for tests that look at windows or act on them. Most queries send a request and
 * block for its reply, which the caller owns and must free; a failed request gives a null reply,
 * turned here into an empty result. Windows are found in two ways: findMappedWindow() walks the
 * children of the root, while findClient() reads the list that a window manager keeps, and both
 * return a Found with geometry in root coordinates. The methods need a connected `c`, so callers
 * check it after construction.
 */
#include "X11Display.h"

#include <cstdlib>
#include <cstring>

#include <xcb/xcb_icccm.h>

#include <QGuiApplication>

namespace e2e {

// Borrows the connection of the running QGuiApplication, so m_owned stays false and the destructor
// leaves it open. On a platform other than X11 the interface is null and so is `c`.
X11Display::X11Display() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return;
    c = x11->connection();
    root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

X11Display::X11Display(const QString& displayName) {
    xcb_connection_t* own = xcb_connect(displayName.toLocal8Bit().constData(), nullptr);
    // xcb_connect() returns an object even when it fails; the error is asked for separately, and
    // the failed object still has to be disconnected to free it. `c` then stays null.
    if (xcb_connection_has_error(own)) {
        xcb_disconnect(own);
        return;
    }
    c = own;
    m_owned = true;
    root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

X11Display::~X11Display() {
    if (m_owned) xcb_disconnect(c);
}

// The 0 means "not only if it exists": an unknown name is interned and gets a new atom.
// XCB_ATOM_NONE therefore means that the request failed, not that the name was unknown.
xcb_atom_t X11Display::atom(const char* name) {
    auto* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    if (!r) return XCB_ATOM_NONE;
    const xcb_atom_t a = r->atom;
    free(r);
    return a;
}

xcb_window_t X11Display::window(const char* instanceAndClass, int classLength) {
    const xcb_window_t w = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, root, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    // The length covers both NUL bytes: "a\0B\0" counts 4. With 0 the window is left without a
    // WM_CLASS. It is never mapped here, so findMappedWindow() skips it until someone maps it.
    if (classLength > 0) xcb_icccm_set_wm_class(c, w, uint32_t(classLength), instanceAndClass);
    xcb_flush(c);
    return w;
}

xcb_window_t X11Display::activeWindow() {
    auto* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1),
        nullptr);
    xcb_window_t active = XCB_WINDOW_NONE;
    // The value is read only when exactly one item came back; an unset property has none. free()
    // accepts the null of a failed request.
    if (reply && reply->value_len == 1)
        active = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    free(reply);
    return active;
}

xcb_window_t X11Display::inputFocus() {
    // Besides a window id, the server can report None or PointerRoot (1) here.
    auto* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const xcb_window_t focus = reply ? reply->focus : xcb_window_t(XCB_WINDOW_NONE);
    free(reply);
    return focus;
}

void X11Display::requestClose(xcb_window_t w) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = w;
    event.type = atom("_NET_CLOSE_WINDOW");
    event.data.data32[0] = XCB_CURRENT_TIME;
    event.data.data32[1] = 2;  // from a pager, as a user's click
    // The message goes to the root window with the substructure masks, because that is where a
    // window manager listens for such requests; sent to the window itself, it would not reach the
    // manager.
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

void X11Display::activate(xcb_window_t w) {
    // Only the property changes. The keyboard focus, as inputFocus() reports it, is not moved by
    // this.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW,
                        32, 1, &w);
    xcb_flush(c);
}

bool X11Display::hasWindowType(xcb_window_t w, const char* windowType) {
    auto* types = xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 0, 32), nullptr);
    if (!types) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(types));
    // The value length is in bytes: 8 bytes are two atoms. A window without the property gives 0
    // and so no match.
    const int count = xcb_get_property_value_length(types) / int(sizeof(xcb_atom_t));
    const xcb_atom_t wanted = atom(windowType);
    bool found = false;
    for (int i = 0; i < count; ++i) found |= atoms[i] == wanted;
    free(types);
    return found;
}

// The bytes are the atoms one after another, four bytes each, in the form that hasState() reads
// back.
QByteArray X11Display::wmStateOf(xcb_window_t window) {
    auto* state = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 32), nullptr);
    if (!state) return {};
    const QByteArray atoms(static_cast<const char*>(xcb_get_property_value(state)),
                           xcb_get_property_value_length(state));
    free(state);
    return atoms;
}

std::optional<X11Display::Found> X11Display::findMappedWindow(const QByteArray& wmClass,
                                                              const char* windowType) {
    // Only direct children of the root are listed, from the bottom of the stack up. A window
    // manager that puts clients into frames moves them a level down, out of reach of this search;
    // findClient() is for that case.
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree) return std::nullopt;
    std::optional<Found> found;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
        const xcb_window_t w = children[i];
        auto* attrs = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
        // Viewable means that the window and all its ancestors are mapped.
        const bool mapped = attrs && attrs->map_state == XCB_MAP_STATE_VIEWABLE;
        free(attrs);
        if (!mapped) continue;
        xcb_icccm_get_wm_class_reply_t cls{};
        if (!xcb_icccm_get_wm_class_reply(c, xcb_icccm_get_wm_class(c, w), &cls, nullptr)) continue;
        // class_name points into the reply, so it is compared before the wipe frees it.
        const bool matches = wmClass == cls.class_name;
        xcb_icccm_get_wm_class_reply_wipe(&cls);
        // The type is asked for last, since it costs further round trips for each window.
        if (!matches || (windowType && !hasWindowType(w, windowType))) continue;
        auto* geo = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
        if (!geo) continue;
        // The parent is the root, so x and y are already root coordinates.
        Found f{w, QRect(geo->x, geo->y, geo->width, geo->height), {}};
        free(geo);
        f.wmState = wmStateOf(w);
        found = f;
    }
    free(tree);
    return found;
}

// Goes through _NET_CLIENT_LIST on the root, so it finds nothing unless a window manager maintains
// that list. `matches` runs before the mapped check, and the first window that passes both and can
// be measured ends the search.
std::optional<X11Display::Found> X11Display::findClient(
    const std::function<bool(xcb_window_t)>& matches) {
    auto* list = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 0, 1024),
        nullptr);
    if (!list) return std::nullopt;
    const auto* clients = static_cast<const xcb_window_t*>(xcb_get_property_value(list));
    const int count = xcb_get_property_value_length(list) / int(sizeof(xcb_window_t));
    std::optional<Found> found;
    for (int i = 0; i < count && !found; ++i) {
        const xcb_window_t w = clients[i];
        if (!matches(w)) continue;
        auto* attrs = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
        const bool mapped = attrs && attrs->map_state == XCB_MAP_STATE_VIEWABLE;
        free(attrs);
        if (!mapped) continue;
        auto* geo = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
        if (!geo) continue;
        // A framed client's own x and y are relative to its frame. With a frame at (100, 50) and
        // the client at (1, 20) inside it, the geometry says (1, 20), while translating the
        // client's origin gives (101, 70).
        auto* at = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, root, 0, 0),
                                                   nullptr);
        Found f{w,
                QRect(at ? at->dst_x : geo->x, at ? at->dst_y : geo->y, geo->width, geo->height),
                {}};
        free(at);
        free(geo);
        f.wmState = wmStateOf(w);
        found = f;
    }
    free(list);
    return found;
}

std::optional<X11Display::Found> X11Display::findClientByTitle(const QString& title) {
    // Interned once out here, so that the lambda does not repeat two round trips for each client.
    const xcb_atom_t utf8 = atom("UTF8_STRING");
    const xcb_atom_t nameAtom = atom("_NET_WM_NAME");
    return findClient([&](xcb_window_t w) {
        // At most 1024 bytes are read, so a longer title cannot match. The value must be of type
        // UTF8_STRING; another type comes back without data.
        auto* name =
            xcb_get_property_reply(c, xcb_get_property(c, 0, w, nameAtom, utf8, 0, 256), nullptr);
        const bool matches =
            name && QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(name)),
                                      xcb_get_property_value_length(name)) == title;
        free(name);
        return matches;
    });
}

std::optional<X11Display::Found> X11Display::findClientByClass(const QByteArray& wmClass,
                                                               const char* windowType) {
    return findClient([&](xcb_window_t w) {
        xcb_icccm_get_wm_class_reply_t cls{};
        if (!xcb_icccm_get_wm_class_reply(c, xcb_icccm_get_wm_class(c, w), &cls, nullptr))
            return false;
        const bool matches = wmClass == cls.class_name;
        xcb_icccm_get_wm_class_reply_wipe(&cls);
        // A null windowType accepts any type.
        return matches && (!windowType || hasWindowType(w, windowType));
    });
}

QMargins X11Display::frameExtents(xcb_window_t window) {
    auto* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4),
        nullptr);
    QMargins extents;
    // Four 32-bit values make 16 bytes. Anything else, such as an unset property, leaves margins
    // of zero.
    if (reply && xcb_get_property_value_length(reply) == 16) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        // The property lists left, right, top, bottom, while QMargins takes left, top, right,
        // bottom: 1, 2, 20, 5 becomes QMargins(1, 20, 2, 5).
        extents = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
    }
    free(reply);
    return extents;
}

QImage X11Display::grab(xcb_window_t window) {
    auto* geo = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (!geo) return {};
    const int width = geo->width;
    const int height = geo->height;
    const int depth = geo->depth;
    free(geo);
    // The code below reads four bytes per pixel, which does not fit lower depths.
    if (depth != 24 && depth != 32) return {};
    // The server refuses this for a window that is not viewable, which ends in the null image
    // below.
    auto* image = xcb_get_image_reply(c,
                                      xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                                    uint16_t(width), uint16_t(height), ~0u),
                                      nullptr);
    if (!image) return {};
    // 32 bits per pixel, BGRX in memory on the little-endian servers we test on.
    QImage result(xcb_get_image_data(image), width, height, width * 4, QImage::Format_RGB32);
    // `result` only points into the reply, so the pixels need a deep copy before the reply is
    // freed.
    QImage copy = result.copy();
    free(image);
    return copy;
}

bool X11Display::hasState(const QByteArray& wmState, const char* name) {
    const xcb_atom_t wanted = atom(name);
    const auto* atoms = reinterpret_cast<const xcb_atom_t*>(wmState.constData());
    // Whole atoms only: the division drops trailing bytes, and an empty array gives no round of
    // the loop.
    for (qsizetype i = 0; i < wmState.size() / qsizetype(sizeof(xcb_atom_t)); ++i)
        if (atoms[i] == wanted) return true;
    return false;
}

}  // namespace e2e
