// Runs against a real X server only (PEBBLORA_E2E=1 QT_QPA_PLATFORM=xcb xvfb-run -a test_tray);
// skipped on the offscreen platform.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include "host/desktop/X11WindowState.h"
#include "support/FakeWorkspace.h"
#include "support/TestSupport.h"
#include "support/WidgetTestSupport.h"
#include "tray/FilenameTextField.h"
#include "tray/FloatingTrayPanel.h"
#include "tray/ScreenshotRowView.h"
#include "tray/TrayController.h"

namespace {

void expectFloatingState(QWindow* window) {
    const std::optional<host::X11WindowState> state = host::readX11WindowState(window);
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->states.contains(QStringLiteral("_NET_WM_STATE_STICKY")))
        << state->states.join(' ').toStdString();
    EXPECT_TRUE(state->states.contains(QStringLiteral("_NET_WM_STATE_ABOVE")))
        << state->states.join(' ').toStdString();
    EXPECT_EQ(state->desktop, 0xFFFFFFFFu);
}

}  // namespace

TEST(TrayPanelX11, StickyAboveOnAllDesktopsAndFocusOnlyWhenClicked) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X server";
    testing_support::ScopedFakeWorkspace workspace;
    const QString folder = testing_support::makeTempDir(QStringLiteral("x11"));
    TrayController tray;
    const QUuid id = tray.addScreenshot(
        widget_testing::writePicture(folder, QStringLiteral("a.png")), QStringLiteral("a.png"));
    FloatingTrayPanel* panel = tray.panel();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    expectFloatingState(panel->windowHandle());
    EXPECT_FALSE(panel->isActiveWindow());
    // Xvfb has no compositor: the rounded corners are cut out of the window's shape.
    if (host::x11WithoutCompositing()) {
        EXPECT_FALSE(panel->mask().contains(QPoint(0, 0)));
        EXPECT_TRUE(panel->mask().contains(QPoint(310, 44)));
    }

    // A flag change, then showing again: the states are back.
    panel->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    panel->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    expectFloatingState(panel->windowHandle());

    // A click into the name field makes the panel the active window.
    QTest::mouseClick(tray.row(id)->filenameField(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitForWindowActive(panel));
}
