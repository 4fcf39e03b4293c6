// The frontmost application as the X server tells it.

#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSignalSpy>

#include "host/DesktopWorkspace.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

struct X11 {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    X11() {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11) return;
        c = x11->connection();
        root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    }
    xcb_atom_t atom(const char* name) {
        auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = r->atom;
        free(r);
        return a;
    }
    xcb_window_t window(const char* instanceAndClass, int classLength) {
        const xcb_window_t w = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        if (classLength > 0) xcb_icccm_set_wm_class(c, w, uint32_t(classLength), instanceAndClass);
        return w;
    }
    void activate(xcb_window_t w) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 32, 1, &w);
        xcb_flush(c);
    }
};

}  // namespace

TEST(ActiveApplication, FollowsTheActiveWindowOfTheRootWindow) {
    X11 x;
    if (!x.c) GTEST_SKIP() << "not on X11";
    const QString apps = homeDir() + QStringLiteral("/.local/share/applications");
    QDir().mkpath(apps);
    writeFile(apps + QStringLiteral("/org.example.Reports.desktop"),
              "[Desktop Entry]\nType=Application\nName=Quarterly Reports\nStartupWMClass=ReportsApp\n");

    host::DesktopWorkspace workspace;
    QSignalSpy activated(&workspace, &host::Workspace::applicationActivated);

    const xcb_window_t known = x.window("reports\0ReportsApp\0", 19);
    const xcb_window_t unknown = x.window("xterm\0XTerm\0", 12);

    x.activate(known);
    ASSERT_TRUE(waitUntil([&] { return activated.count() == 1; }));
    auto app = activated.takeFirst().first().value<host::RunningApplication>();
    EXPECT_EQ(app.localizedName, QStringLiteral("Quarterly Reports"));
    EXPECT_EQ(app.bundleIdentifier, QStringLiteral("org.example.Reports"));
    const auto front = workspace.frontmostApplication();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->localizedName, QStringLiteral("Quarterly Reports"));

    x.activate(unknown);
    ASSERT_TRUE(waitUntil([&] { return activated.count() == 1; }));
    app = activated.takeFirst().first().value<host::RunningApplication>();
    EXPECT_EQ(app.localizedName, QStringLiteral("XTerm")) << "no entry: the window class is the name";
    EXPECT_FALSE(app.bundleIdentifier);

    x.activate(XCB_WINDOW_NONE);
    processEventsFor(std::chrono::milliseconds(200));
    EXPECT_EQ(activated.count(), 0) << "nobody in front sends nothing";
    EXPECT_FALSE(workspace.frontmostApplication());
}
