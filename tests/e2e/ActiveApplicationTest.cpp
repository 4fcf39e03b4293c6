// The frontmost application as the X server tells it.

#include <gtest/gtest.h>

#include <xcb/xcb_icccm.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSignalSpy>

#include "X11Display.h"
#include "host/desktop/DesktopWorkspace.h"
#include "support/TestSupport.h"

using namespace testing_support;

// The test plays the window manager: it sets the properties itself and then names the active
// window. One window has a desktop entry, a UTF-8 title and decorations, the other has none of
// these, and at the end no window is active.
TEST(ActiveApplication, FollowsTheActiveWindowOfTheRootWindow) {
    e2e::X11Display x;
    if (!x.c) GTEST_SKIP() << "not on X11";
    const QString apps = homeDir() + QStringLiteral("/.local/share/applications");
    QDir().mkpath(apps);
    // The entry is in place before the workspace is constructed. Its StartupWMClass is what ties
    // it to the first window below.
    writeFile(
        apps + QStringLiteral("/org.example.Reports.desktop"),
        "[Desktop Entry]\nType=Application\nName=Quarterly Reports\nStartupWMClass=ReportsApp\n");

    host::DesktopWorkspace workspace;
    QSignalSpy activated(&workspace, &host::Workspace::applicationActivated);

    // WM_CLASS holds two strings, instance and class, each ended by a NUL. The length is passed
    // because the text has a NUL inside: 8 bytes for "reports" and 11 for "ReportsApp" make 19.
    const xcb_window_t known = x.window("reports\0ReportsApp\0", 19);
    const xcb_window_t unknown = x.window("xterm\0XTerm\0", 12);

    // Where a window manager would put it: moved, titled, with decorations declared.
    const uint32_t place[] = {300, 200, 640, 480};
    // The server reads the values in the order of the mask bits: x, y, width, height.
    xcb_configure_window(x.c, known,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         place);
    const QByteArray title = QStringLiteral("Q3 — Résumé").toUtf8();
    // The length is in bytes, not characters, and the accents and the dash take more than one byte
    // each in UTF-8.
    xcb_change_property(x.c, XCB_PROP_MODE_REPLACE, known, x.atom("_NET_WM_NAME"),
                        x.atom("UTF8_STRING"), 8, uint32_t(title.size()), title.constData());
    const uint32_t extents[] = {4, 6, 24, 8};  // left, right, top, bottom
    xcb_change_property(x.c, XCB_PROP_MODE_REPLACE, known, x.atom("_NET_FRAME_EXTENTS"),
                        XCB_ATOM_CARDINAL, 32, 4, extents);
    xcb_icccm_set_wm_name(x.c, unknown, XCB_ATOM_STRING, 8, 5, "shell");

    x.activate(known);
    // The change arrives as an event from the X server, so the test has to process events until it
    // comes.
    ASSERT_TRUE(waitUntil([&] { return activated.count() == 1; }));
    // takeFirst also empties the spy, so the next wait counts from zero again.
    auto app = activated.takeFirst().first().value<host::RunningApplication>();
    EXPECT_EQ(app.localizedName, QStringLiteral("Quarterly Reports"));
    // The identifier is the name of the desktop file without its suffix.
    EXPECT_EQ(app.bundleIdentifier, QStringLiteral("org.example.Reports"));
    ASSERT_TRUE(app.window);
    EXPECT_EQ(app.window->title, QStringLiteral("Q3 — Résumé"));
    // The extents are added around the content: x 300 - 4 = 296, y 200 - 24 = 176, width 640 + 4 +
    // 6 = 650, height 480 + 24 + 8 = 512.
    EXPECT_EQ(app.window->frame, QRect(296, 176, 650, 512)) << "the frame, decorations included";
    EXPECT_EQ(app.window->content, QRect(300, 200, 640, 480)) << "inside the decorations";
    const auto front = workspace.frontmostApplication();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->localizedName, QStringLiteral("Quarterly Reports"));
    EXPECT_EQ(front->window->title, QStringLiteral("Q3 — Résumé"));

    x.activate(unknown);
    ASSERT_TRUE(waitUntil([&] { return activated.count() == 1; }));
    app = activated.takeFirst().first().value<host::RunningApplication>();
    EXPECT_EQ(app.localizedName, QStringLiteral("XTerm"))
        << "no entry: the window class is the name";
    EXPECT_FALSE(app.bundleIdentifier);
    ASSERT_TRUE(app.window);
    EXPECT_EQ(app.window->title, QStringLiteral("shell")) << "WM_NAME without _NET_WM_NAME";
    // This window was not moved or resized after its creation, unlike the first one.
    EXPECT_EQ(app.window->frame, QRect(0, 0, 10, 10));
    EXPECT_EQ(app.window->content, app.window->frame) << "no decorations declared";

    x.activate(XCB_WINDOW_NONE);
    // A signal that must not come cannot be waited for, so events run for a fixed time instead.
    processEventsFor(std::chrono::milliseconds(200));
    EXPECT_EQ(activated.count(), 0) << "nobody in front sends nothing";
    EXPECT_FALSE(workspace.frontmostApplication());
}

TEST(ActiveApplication, UnderWaylandNoActiveWindowIsANativeWindowInFront) {
    e2e::X11Display x;
    if (!x.c) GTEST_SKIP() << "not on X11";
    // A Wayland session whose compositor offers no way to see its own windows.
    const QByteArray previous = qgetenv("WAYLAND_DISPLAY");
    // Set just while the workspace is constructed, which is when it has to notice the Wayland
    // session. The old value is back before anything else runs in this process.
    qputenv("WAYLAND_DISPLAY", "pebblora-no-such-compositor");
    host::DesktopWorkspace workspace;
    if (previous.isEmpty())
        qunsetenv("WAYLAND_DISPLAY");
    else
        qputenv("WAYLAND_DISPLAY", previous);
    QSignalSpy activated(&workspace, &host::Workspace::applicationActivated);

    // An X11 window is still identified by its class within a Wayland session.
    x.activate(x.window("xterm\0XTerm\0", 12));
    ASSERT_TRUE(waitUntil([&] { return activated.count() == 1; }));
    EXPECT_EQ(activated.takeFirst().first().value<host::RunningApplication>().localizedName,
              QStringLiteral("XTerm"));

    x.activate(XCB_WINDOW_NONE);
    // The opposite of plain X11, where the same step sends nothing: here it is reported as an
    // application that has no name.
    ASSERT_TRUE(waitUntil([&] { return activated.count() == 1; }));
    const auto native = activated.takeFirst().first().value<host::RunningApplication>();
    EXPECT_TRUE(native.unidentified);
    EXPECT_FALSE(native.localizedName);
    // Asking directly has to give the same answer as the signal.
    const auto front = workspace.frontmostApplication();
    ASSERT_TRUE(front);
    EXPECT_TRUE(front->unidentified);
}
