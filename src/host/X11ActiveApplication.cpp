#include "host/X11ActiveApplication.h"

#include <unistd.h>

#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

#include "host/Preferences.h"
#include "host/X11Support.h"

namespace host {
namespace {

xcb_connection_t* xcb(void* c) { return static_cast<xcb_connection_t*>(c); }

std::optional<uint32_t> cardinalProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                         xcb_atom_t type) {
    const xcb_get_property_cookie_t cookie = xcb_get_property(c, 0, window, property, type, 0, 1);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    if (!reply) return std::nullopt;
    std::optional<uint32_t> value;
    if (reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        value = *static_cast<const uint32_t*>(xcb_get_property_value(reply));
    free(reply);
    return value;
}

QString executableName(uint32_t pid) {
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly)) return {};
    return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

}  // namespace

std::unique_ptr<X11ActiveApplication> X11ActiveApplication::create(QObject* parent) {
    xcb_connection_t* c = x11Connection();
    if (!c) return nullptr;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen) return nullptr;
    return std::unique_ptr<X11ActiveApplication>(new X11ActiveApplication(c, screen->root, parent));
}

X11ActiveApplication::X11ActiveApplication(void* connection, unsigned root, QObject* parent)
    : QObject(parent), connection(connection), root(root) {
    activeWindowAtom = internAtom(xcb(connection), "_NET_ACTIVE_WINDOW");
    pidAtom = internAtom(xcb(connection), "_NET_WM_PID");
    // Qt already listens to property changes on the root window; we only read them.
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11ActiveApplication::~X11ActiveApplication() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

std::optional<RunningApplication> X11ActiveApplication::frontmostApplication() {
    const auto window = cardinalProperty(xcb(connection), root, activeWindowAtom, XCB_ATOM_WINDOW);
    if (!window || *window == XCB_WINDOW_NONE) return std::nullopt;  // nobody in front
    return applicationOf(*window);
}

std::optional<RunningApplication> X11ActiveApplication::applicationOf(unsigned window) {
    xcb_connection_t* c = xcb(connection);
    const auto pid = cardinalProperty(c, window, pidAtom, XCB_ATOM_CARDINAL);
    if (pid && *pid == static_cast<uint32_t>(::getpid()))
        return RunningApplication{QCoreApplication::applicationName(),
                                  QString::fromLatin1(kApplicationDomain)};

    xcb_icccm_get_wm_class_reply_t wmClass{};
    if (!xcb_icccm_get_wm_class_reply(c, xcb_icccm_get_wm_class(c, window), &wmClass, nullptr))
        return RunningApplication{};  // an unnamed window: in front, but without a name
    const QString instance = QString::fromLocal8Bit(wmClass.instance_name);
    const QString className = QString::fromLocal8Bit(wmClass.class_name);
    xcb_icccm_get_wm_class_reply_wipe(&wmClass);

    if (const auto entry = entries.find(instance, className, pid ? executableName(*pid) : QString()))
        return RunningApplication{entry->name, entry->id};
    if (className.isEmpty()) return RunningApplication{};
    return RunningApplication{className, std::nullopt};
}

bool X11ActiveApplication::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY) return false;
    const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
    if (notify->window != root || notify->atom != activeWindowAtom) return false;

    const auto window = cardinalProperty(xcb(connection), root, activeWindowAtom, XCB_ATOM_WINDOW);
    const unsigned active = window.value_or(XCB_WINDOW_NONE);
    if (active == lastActiveWindow) return false;
    lastActiveWindow = active;
    if (active == XCB_WINDOW_NONE) return false;
    if (const auto app = applicationOf(active)) Q_EMIT activated(*app);
    return false;
}

}  // namespace host
