// A look at the recent window under a real X server: three cards for three real pictures,
// captured from the screen. Runs only when PEBBLORA_RECENT_LOOK names the PNG to write, e.g.
//   PEBBLORA_E2E=1 QT_QPA_PLATFORM=xcb PEBBLORA_RECENT_LOOK=/tmp/recent.png
//   xvfb-run -a -s "-screen 0 1280x800x24" test_recent --gtest_filter='RecentLook*'

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

#include "recent/RecentScreenshotRow.h"
#include "recent/RecentScreenshotsView.h"
#include "recent/RecentScreenshotsWindow.h"
#include "style/PebbloraLabel.h"
#include "style/RoundedImageView.h"
#include "support/FakeWorkspace.h"
#include "support/TestSupport.h"
#include "support/WidgetTestSupport.h"

using namespace std::chrono_literals;

// Puts the real view in the real window, waits until it is exposed and filled, then saves the
// screen and prints the geometry and shown texts, so the picture can be checked against numbers.
TEST(RecentLook, ThreeCardsOnARealScreen) {
    const QString output = qEnvironmentVariable("PEBBLORA_RECENT_LOOK");
    // Both conditions matter: without a path there is nowhere to write, and another platform
    // plugin has no X screen to grab.
    if (output.isEmpty() || QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "set PEBBLORA_RECENT_LOOK and run under an X server";
    testing_support::ScopedFakeWorkspace workspace;
    // The long folder path and the long first file name give the labels something to shorten; the
    // other two names are short for contrast.
    const QString folder = testing_support::makeTempDir(
        QStringLiteral("look-with-a-rather-long-folder-name/Pictures/Screenshots/2024/March"));
    const QList<QUrl> urls{
        widget_testing::writeScreenshot(
            folder,
            QStringLiteral("chrome-quarterly-revenue-report-for-the-board-meeting-"
                           "with-all-regional-figures.png"),
            QColor(240, 90, 60), QStringLiteral("Quarterly revenue report")),
        widget_testing::writeScreenshot(folder, QStringLiteral("slack-standup-notes.png"),
                                        QColor(60, 160, 90), QStringLiteral("Standup notes")),
        widget_testing::writeScreenshot(folder, QStringLiteral("figma-design-review.png"),
                                        QColor(70, 110, 220), QStringLiteral("Design review")),
    };
    // The window comes first because the view is built with a pointer to the window's thumbnails.
    RecentScreenshotsWindow window;
    auto* view = new RecentScreenshotsView(urls, QUrl::fromLocalFile(folder + QLatin1Char('/')), {},
                                           &window.thumbnails());
    window.setContentView(view);
    window.present();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Thumbnails may arrive after the window is exposed, so the capture waits until no row has a
    // null image; otherwise a card could be photographed empty.
    ASSERT_TRUE(testing_support::waitUntil([&] {
        for (RecentScreenshotRow* row : view->rows())
            if (row->thumbnailView()->image().isNull()) return false;
        return true;
    }));
    // Having the images is not the same as having them on screen: this leaves time for the last
    // repaint to reach the X server.
    testing_support::processEventsFor(300ms);
    // Window id 0 means the whole screen, so the frame and the window's position are captured
    // along with its contents.
    const QPixmap shot = window.screen()->grabWindow(0);
    ASSERT_TRUE(shot.save(output));
    // For a top-level widget x() and y() include the frame while width() and height() do not,
    // hence both rectangles are printed.
    std::printf("window %d,%d %dx%d, frame %d,%d %dx%d, screen available %d,%d %dx%d\n", window.x(),
                window.y(), window.width(), window.height(), window.frameGeometry().x(),
                window.frameGeometry().y(), window.frameGeometry().width(),
                window.frameGeometry().height(), window.screen()->availableGeometry().x(),
                window.screen()->availableGeometry().y(),
                window.screen()->availableGeometry().width(),
                window.screen()->availableGeometry().height());
    // A title without a valid geometry, that is with no width or height, prints as empty. The
    // folder is printed as displayed, after any shortening.
    std::printf("title %s, count %s, folder '%s'\n",
                qPrintable(view->titleLabel()->geometry().isValid() ? view->titleLabel()->text()
                                                                    : QString()),
                qPrintable(view->countLabel()->text()),
                qPrintable(view->folderLabel()->displayedText()));
    for (RecentScreenshotRow* row : view->rows())
        std::printf("card y %d %dx%d: name '%s' (%d wide), buttons at %d %dx%d\n", row->y(),
                    row->width(), row->height(), qPrintable(row->nameLabel()->displayedText()),
                    row->nameLabel()->width(), row->buttonStack()->x(), row->buttonStack()->width(),
                    row->buttonStack()->height());
    // Unset or non-numeric gives 0, which skips the hold; a positive value keeps the window up and
    // responsive for that many milliseconds.
    if (const int hold = qEnvironmentVariableIntValue("PEBBLORA_RECENT_LOOK_HOLD_MS"); hold > 0)
        testing_support::processEventsFor(std::chrono::milliseconds(hold));
}
