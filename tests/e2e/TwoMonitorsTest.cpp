// Two monitors on an Xorg of the test's own (the dummy driver's RandR outputs) under
// openbox: the tray and the windows go to the screen of the window in front, clear of the
// dock on it, follow that dock, and stay whole beside a screen of another scale.

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <QProcess>
#include <QRegularExpression>

#include "OwnDisplay.h"
#include "PebbloraProcess.h"
#include "Screenshots.h"
#include "X11Display.h"
#include "support/TestSupport.h"

using e2e::OwnDisplay;
using e2e::PebbloraProcess;
using testing_support::waitUntil;
using namespace std::chrono_literals;

namespace {

constexpr const char* kUtility = "_NET_WM_WINDOW_TYPE_UTILITY";

// A dock along the bottom of the desktop's x range [startX, endX], `height` high, with the
// struts a panel sets; the desktop is `desktopHeight` high.
class Dock final {
public:
    Dock(e2e::X11Display& x, int startX, int endX, int height, int desktopHeight)
        : m_x(x), m_window(xcb_generate_id(x.c)) {
        xcb_create_window(x.c, XCB_COPY_FROM_PARENT, m_window, x.root, int16_t(startX),
                          int16_t(desktopHeight - height), uint16_t(endX - startX + 1),
                          uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          0, nullptr);
        const xcb_atom_t dock = x.atom("_NET_WM_WINDOW_TYPE_DOCK");
        xcb_change_property(x.c, XCB_PROP_MODE_REPLACE, m_window, x.atom("_NET_WM_WINDOW_TYPE"),
                            XCB_ATOM_ATOM, 32, 1, &dock);
        setStrut(startX, endX, height);
        xcb_map_window(x.c, m_window);
        xcb_flush(x.c);
    }
    ~Dock() {
        xcb_destroy_window(m_x.c, m_window);
        xcb_flush(m_x.c);
    }
    Dock(const Dock&) = delete;
    Dock& operator=(const Dock&) = delete;

    // As a panel does when it grows: a new strut, then its new place.
    void resize(int startX, int endX, int height, int desktopHeight) {
        setStrut(startX, endX, height);
        const uint32_t geometry[] = {uint32_t(startX), uint32_t(desktopHeight - height),
                                     uint32_t(endX - startX + 1), uint32_t(height)};
        xcb_configure_window(m_x.c, m_window,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             geometry);
        xcb_flush(m_x.c);
    }
    void remove() {
        xcb_unmap_window(m_x.c, m_window);
        xcb_flush(m_x.c);
    }

private:
    void setStrut(int startX, int endX, int height) {
        const uint32_t partial[12] = {
            0, 0, 0, uint32_t(height), 0, 0, 0, 0, 0, 0, uint32_t(startX), uint32_t(endX)};
        xcb_change_property(m_x.c, XCB_PROP_MODE_REPLACE, m_window,
                            m_x.atom("_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32, 12, partial);
        const uint32_t full[4] = {0, 0, 0, uint32_t(height)};
        xcb_change_property(m_x.c, XCB_PROP_MODE_REPLACE, m_window, m_x.atom("_NET_WM_STRUT"),
                            XCB_ATOM_CARDINAL, 32, 4, full);
    }

    e2e::X11Display& m_x;
    xcb_window_t m_window;
};

// An ordinary window of another program, put at `frame` and made the active one.
xcb_window_t frontWindow(e2e::X11Display& x, const OwnDisplay& display, const QRect& frame) {
    const xcb_window_t w = x.window("editor\0Editor\0", 14);
    xcb_map_window(x.c, w);
    xcb_flush(x.c);
    const QString id = QString::number(w);
    // Managed first, so that the window manager moves and activates it.
    waitUntil([&] { return x.findClientByClass("Editor").has_value(); });
    display.run(
        QStringLiteral("xdotool"),
        {QStringLiteral("windowsize"), QStringLiteral("--sync"), id, QString::number(frame.width()),
         QString::number(frame.height()), QStringLiteral("windowmove"), QStringLiteral("--sync"),
         id, QString::number(frame.x()), QString::number(frame.y()),
         QStringLiteral("windowactivate"), QStringLiteral("--sync"), id});
    return w;
}

bool pointerAt(const OwnDisplay& display, QPoint at) {
    return display.run(QStringLiteral("xdotool"),
                       {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                        QString::number(at.x()), QString::number(at.y())});
}

// The shape of a window as xwininfo reports it, "1240x176+0+0"; empty when the window has
// no shape of its own.
QString windowShape(const OwnDisplay& display, xcb_window_t window) {
    QProcess p;
    p.setProcessEnvironment(display.environment());
    p.start(QStringLiteral("xwininfo"),
            {QStringLiteral("-shape"), QStringLiteral("-id"), QString::number(window)});
    if (!p.waitForFinished(10000)) return {};
    const QRegularExpression extents(
        QStringLiteral("Window shape extents:\\s+(\\d+x\\d+[+-]\\d+[+-]\\d+)"));
    const QRegularExpressionMatch m = extents.match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1) : QString();
}

using TwoMonitors = e2e::OwnDesktopTest;

}  // namespace

TEST_F(TwoMonitors, TheTrayAndWindowsGoToTheActiveWindowsScreenClearOfItsDock) {
    // 1920x1080 primary on the left, 2560x1440 beside it; the desktop is 4480x1440.
    if (!startDesktop(
            OwnDisplay::monitors({{QRect(0, 0, 1920, 1080), true}, {QRect(1920, 0, 2560, 1440)}})))
        return;
    e2e::X11Display& x = *desktop->x;
    const OwnDisplay* display = desktop->display.get();
    Dock dock(x, 1920, 4479, 40, 1440);
    // The window in front is on the right monitor; the pointer rests on the left one.
    frontWindow(x, *display, QRect(2400, 300, 900, 600));
    ASSERT_TRUE(pointerAt(*display, QPoint(400, 400)));

    PebbloraProcess app(home);
    ASSERT_TRUE(app.start());

    // The welcome window at launch: centred on the right monitor above its dock.
    std::optional<e2e::X11Display::Found> window = welcomeWindow();
    ASSERT_TRUE(window);
    const QRect welcome = x.frame(*window);
    EXPECT_NEAR(welcome.center().x(), 1920 + 1280, 2);
    EXPECT_NEAR(welcome.center().y(), 700, 2);
    ASSERT_TRUE(display->run(QStringLiteral("xdotool"),
                             {QStringLiteral("key"), QStringLiteral("--window"),
                              QString::number(window->window), QStringLiteral("Escape")}));
    ASSERT_TRUE(waitUntil([&] { return !x.findClientByTitle(QStringLiteral("Pebblora")); }));
    frontWindow(x, *display, QRect(2400, 300, 900, 600));

    // A new tray in the right monitor's corner, 44 above its dock.
    ASSERT_TRUE(e2e::dropScreenshot(folder, QStringLiteral("Screenshot 1.png"),
                                    e2e::renderScreenshot({QStringLiteral("Monitor Layout")})));
    std::optional<e2e::X11Display::Found> panel;
    ASSERT_TRUE(waitUntil(
        [&] { return (panel = x.findClientByClass("Pebblora", kUtility)).has_value(); }, 20s));
    EXPECT_EQ(panel->geometry, QRect(4480 - 44 - 620, 1440 - 40 - 44 - 88, 620, 88));

    // The dock grows to 80, then goes: the tray follows.
    dock.resize(1920, 4479, 80, 1440);
    EXPECT_TRUE(waitUntil([&] {
        panel = x.findClientByClass("Pebblora", kUtility);
        return panel && panel->geometry.bottom() + 1 == 1440 - 80 - 44;
    })) << "at "
        << panel->geometry.y();
    dock.remove();
    EXPECT_TRUE(waitUntil([&] {
        panel = x.findClientByClass("Pebblora", kUtility);
        return panel && panel->geometry.bottom() + 1 == 1440 - 44;
    })) << "at "
        << panel->geometry.y();

    // The recent window, first shown now, is centred on the right monitor too.
    ASSERT_EQ(home.pebblora({QStringLiteral("--show-recent")}), 0);
    ASSERT_TRUE(waitUntil([&] {
        return (window = x.findClientByTitle(QStringLiteral("Recent Screenshots"))).has_value();
    }));
    const QRect recent = x.frame(*window);
    EXPECT_NEAR(recent.center().x(), 1920 + 1280, 2);
    EXPECT_NEAR(recent.center().y(), 720, 2);
    // PEBBLORA_MONITORS_E2E_LOOK names a PNG for the whole desktop at this point.
    if (const QString look = qEnvironmentVariable("PEBBLORA_MONITORS_E2E_LOOK"); !look.isEmpty())
        x.grab(x.root).save(look);
    EXPECT_TRUE(app.isRunning());
}

TEST_F(TwoMonitors, OnADoubleScalePrimaryBesideASingleTheTrayIsWholeAndItsCloseButtonWorks) {
    // The 2x monitor is the primary, on the right; the 1x one holds the origin, where a
    // new window starts out.
    if (!startDesktop(
            OwnDisplay::monitors({{QRect(0, 0, 1920, 1080)}, {QRect(1920, 0, 2560, 1440), true}})))
        return;
    e2e::X11Display& x = *desktop->x;
    const OwnDisplay* display = desktop->display.get();
    frontWindow(x, *display, QRect(2400, 300, 900, 600));
    ASSERT_TRUE(pointerAt(*display, QPoint(2600, 700)));

    PebbloraProcess app(home);
    QProcessEnvironment env = home.environment();
    env.insert(QStringLiteral("QT_SCREEN_SCALE_FACTORS"), QStringLiteral("DUMMY0=1;DUMMY1=2"));
    app.process().setProcessEnvironment(env);
    ASSERT_TRUE(app.start());

    // The welcome window at twice the scale: its whole frame on the 1440-pixel monitor.
    const std::optional<e2e::X11Display::Found> welcome = welcomeWindow();
    ASSERT_TRUE(welcome);
    const QRect frame = x.frame(*welcome);
    EXPECT_TRUE(QRect(1920, 0, 2560, 1440).contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    EXPECT_EQ(welcome->geometry.width(), 1240);

    ASSERT_TRUE(e2e::dropScreenshot(folder, QStringLiteral("Screenshot 1.png"),
                                    e2e::renderScreenshot({QStringLiteral("Scale Factors")})));
    std::optional<e2e::X11Display::Found> panel;
    ASSERT_TRUE(waitUntil(
        [&] { return (panel = x.findClientByClass("Pebblora", kUtility)).has_value(); }, 20s));
    // 620x88 at twice the scale, in the 2x monitor's corner (1280x720 in Qt's units).
    EXPECT_EQ(panel->geometry.size(), QSize(1240, 176));
    EXPECT_EQ(panel->geometry.topLeft(), QPoint(1920 + 2 * (1280 - 44 - 620), 2 * (720 - 44 - 88)));
    // PEBBLORA_MONITORS_E2E_LOOK: this desktop goes beside the other one, as "-scaled".
    if (const QString look = qEnvironmentVariable("PEBBLORA_MONITORS_E2E_LOOK"); !look.isEmpty()) {
        waitUntil([&] {
            const QImage shown = x.grab(x.root);
            return !shown.isNull() && shown.pixel(panel->geometry.center()) != qRgb(0, 0, 0);
        });
        x.grab(x.root).save(
            QString(look).replace(QStringLiteral(".png"), QStringLiteral("-scaled.png")));
    }
    // No compositor here: the rounded corners are cut out of the window's shape, which must
    // cover the whole panel.
    EXPECT_EQ(windowShape(*display, panel->window), QStringLiteral("1240x176+0+0"));

    // The dismiss button, last in the row: 8 + 8 in from the panel's right, 32 wide; the
    // row's middle; all at twice the scale.
    const QPoint dismiss = panel->geometry.topLeft() + QPoint(2 * (620 - 8 - 8 - 16), 2 * 44);
    ASSERT_TRUE(display->run(
        QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(dismiss.x()),
         QString::number(dismiss.y()), QStringLiteral("click"), QStringLiteral("1")}));
    EXPECT_TRUE(waitUntil([&] { return !x.findClientByClass("Pebblora", kUtility); }))
        << "the click on the dismiss button did not reach it";
    EXPECT_TRUE(app.isRunning());
}
