// A look at the tray under a real X server: three rows for three real pictures, captured
// from the screen. Runs only when PEBBLORA_TRAY_LOOK names the PNG to write, e.g.
//   PEBBLORA_E2E=1 QT_QPA_PLATFORM=xcb PEBBLORA_TRAY_LOOK=/tmp/tray.png
//   xvfb-run -a -s "-screen 0 1280x800x24" test_tray --gtest_filter='TrayLook*'

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "style/PebbloraLabel.h"
#include "support/FakeWorkspace.h"
#include "support/TestSupport.h"
#include "support/WidgetTestSupport.h"
#include "tray/DraggableImageView.h"
#include "tray/FilenameTextField.h"
#include "tray/FloatingTrayPanel.h"
#include "tray/ScreenshotRowView.h"
#include "tray/TrayController.h"

using namespace std::chrono_literals;

TEST(TrayLook, ThreeRowsOnARealScreen) {
    const QString output = qEnvironmentVariable("PEBBLORA_TRAY_LOOK");
    if (output.isEmpty() || QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "set PEBBLORA_TRAY_LOOK and run under an X server";
    testing_support::ScopedFakeWorkspace workspace;
    const QString folder = testing_support::makeTempDir(QStringLiteral("look"));
    TrayController tray;
    const QUuid first =
        tray.addScreenshot(widget_testing::writeScreenshot(
                               folder, QStringLiteral("Screenshot 2024-03-15 at 14.25.30.png"),
                               QColor(240, 90, 60), QStringLiteral("Quarterly revenue report")),
                           QStringLiteral("chrome-screen-20240315-142530.png"));
    tray.updateSuggestion(
        first, QStringLiteral("chrome-quarterly-revenue-report-for-the-board-meeting.png"), true);
    const QUuid second =
        tray.addScreenshot(widget_testing::writeScreenshot(
                               folder, QStringLiteral("Screenshot 2024-03-15 at 14.26.02.png"),
                               QColor(60, 160, 90), QStringLiteral("Standup notes")),
                           QStringLiteral("slack-screen-20240315-142602.png"));
    tray.markNaming(second);
    const QUuid third =
        tray.addScreenshot(widget_testing::writeScreenshot(
                               folder, QStringLiteral("Screenshot 2024-03-15 at 14.27.44.png"),
                               QColor(70, 110, 220), QStringLiteral("Design review")),
                           QStringLiteral("figma-screen-20240315-142744.png"));

    FloatingTrayPanel* panel = tray.panel();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    // Let the arrival animations and the thumbnail reads finish.
    testing_support::processEventsFor(600ms);
    for (const QUuid& id : {first, second, third}) {
        ScreenshotRowView* row = tray.row(id);
        EXPECT_TRUE(panel->rect().contains(row->geometry())) << "row outside the panel";
        const QRect buttons = row->buttonStack()->geometry();
        EXPECT_LE(buttons.right(), row->width() - 8);
        EXPECT_GE(row->filenameField()->width(), 200);
        EXPECT_FALSE(row->thumbnailView()->image().isNull());
    }
    EXPECT_FALSE(tray.row(first)->undoButton()->isHidden());
    const QPixmap shot = panel->screen()->grabWindow(0);
    ASSERT_TRUE(shot.save(output));
    std::printf("panel %d,%d %dx%d on a %dx%d screen (available %d,%d %dx%d)\n", panel->x(),
                panel->y(), panel->width(), panel->height(), panel->screen()->geometry().width(),
                panel->screen()->geometry().height(), panel->screen()->availableGeometry().x(),
                panel->screen()->availableGeometry().y(),
                panel->screen()->availableGeometry().width(),
                panel->screen()->availableGeometry().height());
    for (const QUuid& id : {third, second, first}) {
        ScreenshotRowView* row = tray.row(id);
        std::printf(
            "row y %d h %d: badge %s, status '%s', field '%s' shown '%s' (%d wide), buttons %d "
            "wide\n",
            row->y(), row->height(), qPrintable(row->freshnessLabel()->text()),
            qPrintable(row->statusLabel()->displayedText()),
            qPrintable(row->filenameField()->text()),
            qPrintable(row->filenameField()->displayedText()), row->filenameField()->width(),
            row->buttonStack()->width());
    }
    if (const int hold = qEnvironmentVariableIntValue("PEBBLORA_TRAY_LOOK_HOLD_MS"); hold > 0)
        testing_support::processEventsFor(std::chrono::milliseconds(hold));
}
