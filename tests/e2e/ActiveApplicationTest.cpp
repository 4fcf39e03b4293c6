// The frontmost application as the X server tells it.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSignalSpy>

#include "X11Display.h"
#include "host/DesktopWorkspace.h"
#include "support/TestSupport.h"

using namespace testing_support;

TEST(ActiveApplication, FollowsTheActiveWindowOfTheRootWindow) {
    e2e::X11Display x;
    if (!x.c) GTEST_SKIP() << "not on X11";
    const QString apps = homeDir() + QStringLiteral("/.local/share/applications");
    QDir().mkpath(apps);
    writeFile(
        apps + QStringLiteral("/org.example.Reports.desktop"),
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
    EXPECT_EQ(app.localizedName, QStringLiteral("XTerm"))
        << "no entry: the window class is the name";
    EXPECT_FALSE(app.bundleIdentifier);

    x.activate(XCB_WINDOW_NONE);
    processEventsFor(std::chrono::milliseconds(200));
    EXPECT_EQ(activated.count(), 0) << "nobody in front sends nothing";
    EXPECT_FALSE(workspace.frontmostApplication());
}
