/*
 * Finds the application in front by reading the active-window property of the X11 root window. A
 * query reads it afresh; a native event filter reads it again whenever it changes and signals a
 * window that differs from the last one seen. Either way the window id leads to a pid and class,
 * which are matched to an application, and then to title and placement. Each property read waits
 * for the server's reply, and the connection is borrowed, so it is not closed here.
 */
#include "host/desktop/X11ActiveApplication.h"

#include <unistd.h>

#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

#include "host/desktop/WindowOwner.h"
#include "host/desktop/X11Support.h"

namespace host {
namespace {

xcb_connection_t* xcb(void* c) {
    return static_cast<xcb_connection_t*>(c);
}

// Reads a single 32-bit item of the given type. A missing property, another type or a vanished
// window all end as no value.
std::optional<uint32_t> cardinalProperty(xcb_connection_t* c, xcb_window_t window,
                                         xcb_atom_t property, xcb_atom_t type) {
    const xcb_get_property_cookie_t cookie = xcb_get_property(c, 0, window, property, type, 0, 1);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    if (!reply) return std::nullopt;
    std::optional<uint32_t> value;
    // With a type mismatch the server sends the property's real format but no data, so the length
    // has to be checked as well.
    if (reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        value = *static_cast<const uint32_t*>(xcb_get_property_value(reply));
    free(reply);
    return value;
}

// _NET_WM_NAME (UTF-8), else the ICCCM WM_NAME.
QString windowTitle(xcb_connection_t* c, xcb_window_t window, xcb_atom_t netWmName,
                    xcb_atom_t utf8String) {
    // An atom that could not be obtained cannot be asked for, so the older property is used
    // directly.
    if (netWmName != XCB_ATOM_NONE && utf8String != XCB_ATOM_NONE) {
        XcbReply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(
                c, xcb_get_property(c, 0, window, netWmName, utf8String, 0, 1024), nullptr),
            &std::free);
        // The request counts in 4-byte units, so at most 4096 bytes of title arrive. An empty
        // title falls through to WM_NAME.
        if (reply && reply->format == 8 && xcb_get_property_value_length(reply.get()) > 0)
            return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                     xcb_get_property_value_length(reply.get()));
    }
    xcb_icccm_get_text_property_reply_t name{};
    if (!xcb_icccm_get_wm_name_reply(c, xcb_icccm_get_wm_name(c, window), &name, nullptr))
        return {};
    // The STRING type is Latin-1 by the X11 conventions; any other encoding is read as UTF-8. The
    // text is copied here, before the wipe frees the reply.
    const QString title = name.encoding == XCB_ATOM_STRING
                              ? QString::fromLatin1(name.name, name.name_len)
                              : QString::fromUtf8(name.name, name.name_len);
    xcb_icccm_get_text_property_reply_wipe(&name);
    return title;
}

// The window's own area on the root window, where the server puts it, and its frame: that
// area widened by the decorations the window manager declares in _NET_FRAME_EXTENTS.
struct Placement {
    QRect frame;
    QRect content;
};

Placement placementOf(xcb_connection_t* c, xcb_window_t window, xcb_window_t root,
                      xcb_atom_t extentsAtom) {
    XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr), &std::free);
    // The geometry's own position is relative to the parent, often the window manager's frame, so
    // the window's corner (0, 0) is translated to root coordinates instead.
    XcbReply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0),
                                        nullptr),
        &std::free);
    // The window may close between the requests; both rectangles then stay empty.
    if (!geometry || !origin) return {};
    const QRect content(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    QRect frame = content;
    XcbReply<xcb_get_property_reply_t> extents(
        xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, extentsAtom, XCB_ATOM_CARDINAL, 0, 4), nullptr),
        &std::free);
    // Exactly four 32-bit values are expected. For content at (100, 130) sized 800 x 600 and
    // extents 1, 1, 30, 1, the frame starts at (99, 100) and measures 802 x 631. Without usable
    // extents the frame equals the content.
    if (extents && extents->format == 32 && xcb_get_property_value_length(extents.get()) == 16) {
        const auto* e = static_cast<const uint32_t*>(xcb_get_property_value(extents.get()));
        // left, right, top, bottom; a window manager's nonsense is not taken on trust
        if (e[0] < 4096 && e[1] < 4096 && e[2] < 4096 && e[3] < 4096)
            frame.adjust(-static_cast<int>(e[0]), -static_cast<int>(e[2]), static_cast<int>(e[1]),
                         static_cast<int>(e[3]));
    }
    return {frame, content};
}

}  // namespace

std::unique_ptr<X11ActiveApplication> X11ActiveApplication::create(bool underWayland,
                                                                   QObject* parent) {
    xcb_connection_t* c = x11Connection();
    if (!c) return nullptr;
    // Only the first screen's root window is watched.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen) return nullptr;
    return std::unique_ptr<X11ActiveApplication>(
        new X11ActiveApplication(c, screen->root, underWayland, parent));
}

X11ActiveApplication::X11ActiveApplication(void* connection, unsigned root, bool underWayland,
                                           QObject* parent)
    : ActiveApplicationSource(parent),
      m_connection(connection),
      m_root(root),
      m_underWayland(underWayland) {
    m_activeWindowAtom = internAtom(xcb(connection), "_NET_ACTIVE_WINDOW");
    m_pidAtom = internAtom(xcb(connection), "_NET_WM_PID");
    m_nameAtom = internAtom(xcb(connection), "_NET_WM_NAME");
    m_utf8StringAtom = internAtom(xcb(connection), "UTF8_STRING");
    m_frameExtentsAtom = internAtom(xcb(connection), "_NET_FRAME_EXTENTS");
    // Qt already listens to property changes on the root window; we only read them.
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11ActiveApplication::~X11ActiveApplication() {
    // The application object may already be gone at exit, and the filter with it. While it lives,
    // the filter must be removed or Qt would call into a destroyed object.
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

std::optional<RunningApplication> X11ActiveApplication::frontmostApplication() {
    const auto window =
        cardinalProperty(xcb(m_connection), m_root, m_activeWindowAtom, XCB_ATOM_WINDOW);
    // Both a missing property and an explicit zero mean that no X11 window is active.
    if (!window || *window == XCB_WINDOW_NONE) return noActiveWindow();
    return applicationOf(*window);
}

// The two cases differ for the receiver: no value means nobody is in front, while an unidentified
// application tells it that the last one named no longer is.
std::optional<RunningApplication> X11ActiveApplication::noActiveWindow() const {
    // On X11 nobody is in front; under XWayland a native window is.
    if (!m_underWayland) return std::nullopt;
    RunningApplication native;
    native.unidentified = true;
    return native;
}

std::optional<RunningApplication> X11ActiveApplication::applicationOf(unsigned window) {
    std::optional<RunningApplication> app = namedApplicationOf(window);
    if (app) {
        xcb_connection_t* c = xcb(m_connection);
        const Placement placement = placementOf(c, window, m_root, m_frameExtentsAtom);
        app->window = FrontWindow{windowTitle(c, window, m_nameAtom, m_utf8StringAtom),
                                  placement.frame, placement.content};
    }
    return app;
}

std::optional<RunningApplication> X11ActiveApplication::namedApplicationOf(unsigned window) {
    xcb_connection_t* c = xcb(m_connection);
    WindowOwner owner;
    // A window without a pid gets 0, which makes applicationOwning go by the class names.
    owner.pid = cardinalProperty(c, window, m_pidAtom, XCB_ATOM_CARDINAL).value_or(0);
    xcb_icccm_get_wm_class_reply_t wmClass{};
    if (xcb_icccm_get_wm_class_reply(c, xcb_icccm_get_wm_class(c, window), &wmClass, nullptr)) {
        owner.instance = QString::fromLocal8Bit(wmClass.instance_name);
        owner.wmClass = QString::fromLocal8Bit(wmClass.class_name);
        // The two names point into the reply, so it is released only after they have been copied
        // into QStrings.
        xcb_icccm_get_wm_class_reply_wipe(&wmClass);
    }
    return applicationOwning(owner, m_entries);
}

bool X11ActiveApplication::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client. Masking it lets 156 count as 28, the
    // property-notify code.
    if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY) return false;
    const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
    if (notify->window != m_root || notify->atom != m_activeWindowAtom) return false;

    // The event names the property but does not carry its value, so it is read again. When two
    // changes come quickly, the first read may already give the second window.
    const auto window =
        cardinalProperty(xcb(m_connection), m_root, m_activeWindowAtom, XCB_ATOM_WINDOW);
    const unsigned active = window.value_or(XCB_WINDOW_NONE);
    // This drops the repeats, such as a property rewritten with the same window or a second event
    // whose value was already read.
    if (active == m_lastActiveWindow) return false;
    // Zero is remembered too, so going from a window to none and back to the same window signals
    // it again.
    m_lastActiveWindow = active;
    // With no active window, plain X11 yields no application and nothing is signalled; under
    // Wayland the unidentified one is.
    const auto app = active == XCB_WINDOW_NONE ? noActiveWindow() : applicationOf(active);
    if (app) Q_EMIT activated(*app);
    // Returning false on every path lets Qt go on handling the event itself.
    return false;
}

}  // namespace host
