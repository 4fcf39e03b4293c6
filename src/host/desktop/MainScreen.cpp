/*
 * Chooses the screen the user is working on, works out its area free of panels, and announces when
 * either may have changed. Window frames and panel struts are in device pixels while Qt's geometry
 * is logical, so rectangles are converted before they are compared and the result is converted
 * back. ScreenChanges gathers Qt's screen signals and X11 property events into one deferred
 * changed() signal.
 */
#include "host/desktop/MainScreen.h"

#include <cmath>

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "host/Preferences.h"
#include "host/desktop/PanelStruts.h"
#include "host/desktop/Workspace.h"
#include "host/desktop/X11Support.h"

namespace host {

namespace {

int scaled(int value, qreal ratio) {
    return static_cast<int>(std::lround(value * ratio));
}

}  // namespace

// Only the distance from the screen's corner is scaled, as Qt leaves the corner itself in device
// pixels. On a screen at (1920, 0) with ratio 2, a 400x300 rectangle at (2020, 50) becomes 800x600
// at (2120, 100).
QRect devicePixels(const QRect& logical, const QScreen* screen) {
    const QPoint origin = screen->geometry().topLeft();
    const qreal ratio = screen->devicePixelRatio();
    const QPoint offset = logical.topLeft() - origin;
    return QRect(origin + QPoint(scaled(offset.x(), ratio), scaled(offset.y(), ratio)),
                 QSize(scaled(logical.width(), ratio), scaled(logical.height(), ratio)));
}

// Undoes devicePixels() up to rounding. At ratio 1.5 a device width of 4 becomes 3, and converting
// that back gives 5, so avoid repeated round trips.
QRect logicalPixels(const QRect& device, const QScreen* screen) {
    const QPoint origin = screen->geometry().topLeft();
    const qreal ratio = 1.0 / screen->devicePixelRatio();
    const QPoint offset = device.topLeft() - origin;
    return QRect(origin + QPoint(scaled(offset.x(), ratio), scaled(offset.y(), ratio)),
                 QSize(scaled(device.width(), ratio), scaled(device.height(), ratio)));
}

// For two 1920-wide screens side by side, a 400x300 frame at x = 1800 shares 120x300 with the
// first and 280x300 with the second, so the answer is 1. On a tie, as with mirrored screens, the
// first wins; a frame outside them all gives none.
std::optional<int> screenHoldingMost(const QList<QRect>& screens, const QRect& frame) {
    std::optional<int> best;
    qint64 bestArea = 0;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const QRect shared = screens.at(i) & frame;
        const qint64 area = qint64(shared.width()) * shared.height();
        if (!shared.isEmpty() && area > bestArea) {
            bestArea = area;
            best = static_cast<int>(i);
        }
    }
    return best;
}

QScreen* mainScreen() {
    if (!qGuiApp) return nullptr;
    const QList<QScreen*> screens = QGuiApplication::screens();
    // With a single screen the answer is known, and the desktop need not be asked.
    if (screens.size() > 1) {
        // One of our own windows in front: Qt knows where it is.
        if (const QWindow* focused = QGuiApplication::focusWindow(); focused && focused->screen())
            return focused->screen();
        const std::optional<RunningApplication> front = workspace().frontmostApplication();
        // Ours but not focused is a window of ours that is not on screen (yet).
        const bool ours =
            front && front->bundleIdentifier == QString::fromLatin1(kApplicationDomain);
        if (front && !ours && front->window && !front->window->frame.isEmpty()) {
            // Filled in the order of `screens`, so the index found here is valid there too.
            QList<QRect> device;
            for (const QScreen* screen : screens)
                device.append(devicePixels(screen->geometry(), screen));
            if (const std::optional<int> index = screenHoldingMost(device, front->window->frame))
                return screens.at(*index);
        }
        // Reached when no window settles it: nothing in front, a frame that is unknown or off
        // every screen, or a window of ours without focus.
        if (QScreen* underPointer = QGuiApplication::screenAt(QCursor::pos())) return underPointer;
    }
    return QGuiApplication::primaryScreen();
}

QRect visibleFrame(const QScreen* screen) {
    if (!screen) return {};
    // The work area X11 announces is one rectangle for the whole desktop, which cannot say which
    // monitor a panel is on. With several monitors the panels' own struts are used instead.
    if (QGuiApplication::screens().size() < 2) return screen->availableGeometry();
    const QSize desktop = x11DesktopSize();
    if (desktop.isEmpty()) return screen->availableGeometry();
    const QRect monitor = devicePixels(screen->geometry(), screen);
    return logicalPixels(freeArea(monitor, desktop, x11PanelStruts()), screen);
}

ScreenChanges::ScreenChanges(QObject* parent) : QObject(parent) {
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watch(screen);
        schedule();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &ScreenChanges::schedule);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &ScreenChanges::schedule);
    for (QScreen* screen : QGuiApplication::screens()) watch(screen);
    if (xcb_connection_t* c = x11Connection()) {
        // Qt already listens to property changes on the root window, where the window
        // manager announces new clients and a changed work area; we only read them.
        m_root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        m_workAreaAtom = internAtom(c, "_NET_WORKAREA");
        m_clientListAtom = internAtom(c, "_NET_CLIENT_LIST");
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
}

ScreenChanges::~ScreenChanges() {
    if (m_root && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void ScreenChanges::watch(QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, &ScreenChanges::schedule);
    connect(screen, &QScreen::availableGeometryChanged, this, &ScreenChanges::schedule);
    connect(screen, &QScreen::logicalDotsPerInchChanged, this, &ScreenChanges::schedule);
}

void ScreenChanges::schedule() {
    if (m_pending) return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the signal, so a change set off by a listener schedules another round. A
        // burst, as when a monitor is plugged in, still gives one signal, sent after Qt has
        // handled the event that caused it.
        m_pending = false;
        Q_EMIT changed();
    });
}

bool ScreenChanges::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client; it is masked out so that those match as
    // well.
    if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY) return false;
    const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
    if (notify->window == m_root &&
        (notify->atom == m_workAreaAtom || notify->atom == m_clientListAtom))
        schedule();
    // Qt must still see the event, so it is not claimed even when it matched.
    return false;
}

}  // namespace host
