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

#include "support/FakeWorkspace.h"
#include "support/TestSupport.h"
#include "tray/DraggableImageView.h"
#include "tray/FilenameTextField.h"
#include "tray/FloatingTrayPanel.h"
#include "style/PebbloraLabel.h"
#include "tray/ScreenshotRowView.h"
#include "tray/TrayController.h"

using namespace std::chrono_literals;

namespace {

// A picture that looks like a screenshot: a window with a title bar and some text.
QUrl writeScreenshot(const QString& folder, const QString& name, const QColor& accent,
                     const QString& text) {
    // A new QImage holds uninitialised pixels, so the fill has to cover all of it before anything
    // is drawn.
    QImage image(1440, 900, QImage::Format_RGB32);
    image.fill(QColor(236, 240, 244));
    QPainter painter(&image);
    painter.fillRect(QRect(120, 90, 1200, 720), Qt::white);
    painter.fillRect(QRect(120, 90, 1200, 60), accent);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(64);
    painter.setFont(font);
    painter.setPen(QColor(30, 30, 30));
    painter.drawText(QRect(180, 220, 1100, 400), Qt::TextWordWrap, text);
    // Painting has to be finished before the image is read for saving.
    painter.end();
    const QString path = folder + QLatin1Char('/') + name;
    // A failed save is told by an empty URL.
    return image.save(path, "PNG") ? QUrl::fromLocalFile(path) : QUrl();
}

}  // namespace

// Puts the three rows into different states, so one capture shows them side by side: the first is
// renamed by a suggestion and offers an undo, the second is marked as being named, the third stays
// as it was added. The checks cover the layout; the rest is printed to be read beside the picture.
TEST(TrayLook, ThreeRowsOnARealScreen) {
    const QString output = qEnvironmentVariable("PEBBLORA_TRAY_LOOK");
    // Both conditions are needed: a path to write to, and the xcb platform, because other
    // platforms have no X screen to capture.
    if (output.isEmpty() || QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "set PEBBLORA_TRAY_LOOK and run under an X server";
    // Declared before the tray, so it outlives it.
    testing_support::ScopedFakeWorkspace workspace;
    const QString folder = testing_support::makeTempDir(QStringLiteral("look"));
    TrayController tray;
    const QUuid first = tray.addScreenshot(
        writeScreenshot(folder, QStringLiteral("Screenshot 2024-03-15 at 14.25.30.png"),
                        QColor(240, 90, 60), QStringLiteral("Quarterly revenue report")),
        QStringLiteral("chrome-screen-20240315-142530.png"));
    // The flag makes the suggestion rename the file. The name is long on purpose of the printout
    // below, which sets the field's full text beside the text it displays.
    tray.updateSuggestion(
        first, QStringLiteral("chrome-quarterly-revenue-report-for-the-board-meeting.png"), true);
    const QUuid second = tray.addScreenshot(
        writeScreenshot(folder, QStringLiteral("Screenshot 2024-03-15 at 14.26.02.png"),
                        QColor(60, 160, 90), QStringLiteral("Standup notes")),
        QStringLiteral("slack-screen-20240315-142602.png"));
    tray.markNaming(second);
    const QUuid third = tray.addScreenshot(
        writeScreenshot(folder, QStringLiteral("Screenshot 2024-03-15 at 14.27.44.png"),
                        QColor(70, 110, 220), QStringLiteral("Design review")),
        QStringLiteral("figma-screen-20240315-142744.png"));

    FloatingTrayPanel* panel = tray.panel();
    // Before the window is exposed, a capture of the screen might not contain it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    // Let the arrival animations and the thumbnail reads finish.
    testing_support::processEventsFor(600ms);
    for (const QUuid& id : {first, second, third}) {
        ScreenshotRowView* row = tray.row(id);
        EXPECT_TRUE(panel->rect().contains(row->geometry())) << "row outside the panel";
        const QRect buttons = row->buttonStack()->geometry();
        // QRect::right() is the last column inside the rectangle. In a row 604 wide, the limit is
        // column 596, which leaves columns 597 to 603, seven of them, free beside the buttons.
        EXPECT_LE(buttons.right(), row->width() - 8);
        EXPECT_GE(row->filenameField()->width(), 200);
        // The picture arrives some time after the row does, so this also shows that the wait above
        // was long enough.
        EXPECT_FALSE(row->thumbnailView()->image().isNull());
    }
    // Only the first row's file was renamed above. isHidden asks about the button itself, whatever
    // the state of its parents.
    EXPECT_FALSE(tray.row(first)->undoButton()->isHidden());
    // Window 0 stands for the whole screen, so the capture also shows where the panel sits in
    // relation to the edges.
    const QPixmap shot = panel->screen()->grabWindow(0);
    ASSERT_TRUE(shot.save(output));
    std::printf("panel %d,%d %dx%d on a %dx%d screen (available %d,%d %dx%d)\n", panel->x(),
                panel->y(), panel->width(), panel->height(), panel->screen()->geometry().width(),
                panel->screen()->geometry().height(), panel->screen()->availableGeometry().x(),
                panel->screen()->availableGeometry().y(),
                panel->screen()->availableGeometry().width(),
                panel->screen()->availableGeometry().height());
    // Newest first, the reverse of the order in which the rows were added.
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
    // Keeps the tray on the screen and handling events for that many milliseconds, so 5000 holds
    // it for 5 s. An unset or non-numeric variable reads as 0 and ends the test at once.
    if (const int hold = qEnvironmentVariableIntValue("PEBBLORA_TRAY_LOOK_HOLD_MS"); hold > 0)
        testing_support::processEventsFor(std::chrono::milliseconds(hold));
}
