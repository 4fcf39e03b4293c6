#include <gtest/gtest.h>

#include <QRegion>

#include "naming/ReadingOrder.h"

namespace {

CaptureContext oneScreen(QRect work, QRect frame = {}) {
    CaptureContext context;
    context.screens = {{QRect(0, 0, 1920, 1080), work}};
    context.windowFrame = frame;
    return context;
}

TEST(ReadingOrder, ARegionOrWindowCaptureIsReadWhole) {
    const CaptureContext context = oneScreen(QRect(0, 32, 1920, 1048), QRect(200, 100, 800, 600));
    for (const QSize size : {QSize(800, 600), QSize(1919, 1080), QSize(640, 480)}) {
        const QList<ReadingRegion> regions = ReadingOrder::regions(size, context);
        ASSERT_EQ(regions.size(), 1);
        EXPECT_EQ(regions[0].area, QRect(QPoint(0, 0), size));
        EXPECT_TRUE(regions[0].blanks.isEmpty());
    }
    const QList<ReadingRegion> unknown = ReadingOrder::regions(QSize(1920, 1080), {});
    ASSERT_EQ(unknown.size(), 1) << "nothing known of the screens: the whole picture";
    EXPECT_EQ(unknown[0].area, QRect(0, 0, 1920, 1080));
}

TEST(ReadingOrder, AFullScreenCaptureIsReadFrontWindowFirstAndNeverItsPanels) {
    // A top bar of 32 pixels and a dock of 48 on the left.
    const QRect work(48, 32, 1872, 1048);
    const QList<ReadingRegion> regions =
        ReadingOrder::regions(QSize(1920, 1080), oneScreen(work, QRect(600, 300, 700, 400)));
    ASSERT_EQ(regions.size(), 2);
    EXPECT_EQ(regions[0].area, QRect(600, 300, 700, 400));
    EXPECT_TRUE(regions[0].blanks.isEmpty());
    EXPECT_EQ(regions[1].area, work);
    EXPECT_EQ(regions[1].blanks, QList<QRect>{QRect(600, 300, 700, 400)});

    // A window reaching under the top bar is read from the work area's edge.
    const QList<ReadingRegion> high =
        ReadingOrder::regions(QSize(1920, 1080), oneScreen(work, QRect(100, 0, 500, 400)));
    ASSERT_EQ(high.size(), 2);
    EXPECT_EQ(high[0].area, QRect(100, 32, 500, 368));

    // A maximized window is all there is.
    const QList<ReadingRegion> maximized =
        ReadingOrder::regions(QSize(1920, 1080), oneScreen(work, work));
    ASSERT_EQ(maximized.size(), 1);
    EXPECT_EQ(maximized[0].area, work);

    // No front window, or one too small or off the screen: the work area alone.
    for (const QRect frame : {QRect(), QRect(10, 40, 20, 20), QRect(3000, 100, 400, 300)}) {
        const QList<ReadingRegion> plain =
            ReadingOrder::regions(QSize(1920, 1080), oneScreen(work, frame));
        ASSERT_EQ(plain.size(), 1);
        EXPECT_EQ(plain[0].area, work);
        EXPECT_TRUE(plain[0].blanks.isEmpty());
    }
}

// A terminal's window is read inside its decorations, as lines across it; the title bar
// is read by nobody, the rest of the screen as before.
TEST(ReadingOrder, ATerminalIsReadAsLinesInsideItsDecorations) {
    const QRect work(0, 32, 1920, 1048), frame(100, 100, 900, 620);
    CaptureContext context = oneScreen(work, frame);
    context.terminalWindow = true;
    context.windowContent = QRect(101, 121, 898, 594);
    const QList<ReadingRegion> regions = ReadingOrder::regions(QSize(1920, 1080), context);
    ASSERT_EQ(regions.size(), 2);
    EXPECT_EQ(regions[0].area, context.windowContent);
    EXPECT_TRUE(regions[0].lines);
    EXPECT_EQ(regions[1].blanks, QList<QRect>{frame});
    EXPECT_FALSE(regions[1].lines);

    // Its own area unknown, or not inside the frame: the frame. Under a panel: the visible part.
    for (const QRect content : {QRect(), QRect(1200, 100, 300, 200)}) {
        context.windowContent = content;
        EXPECT_EQ(ReadingOrder::regions(QSize(1920, 1080), context)[0].area, frame);
    }
    context.windowFrame = QRect(100, 0, 900, 620);
    context.windowContent = QRect(101, 20, 898, 594);
    EXPECT_EQ(ReadingOrder::regions(QSize(1920, 1080), context)[0].area, QRect(101, 32, 898, 582));

    context.terminalWindow = false;
    EXPECT_FALSE(ReadingOrder::regions(QSize(1920, 1080), context)[0].lines);
    EXPECT_EQ(ReadingOrder::regions(QSize(1920, 1080), context)[0].area, QRect(100, 32, 900, 588));
}

TEST(ReadingOrder, TheScreenOrTheDesktopOfSeveralScreens) {
    CaptureContext context;
    // Two full-HD screens side by side; a panel at the bottom of the left one only.
    context.screens = {{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)},
                       {QRect(1920, 0, 1920, 1080), QRect(1920, 0, 1920, 1080)}};
    context.windowFrame = QRect(2100, 200, 800, 600);

    // One screen's capture is the screen holding the front window.
    const QList<ReadingRegion> right = ReadingOrder::regions(QSize(1920, 1080), context);
    ASSERT_EQ(right.size(), 2);
    EXPECT_EQ(right[0].area, QRect(180, 200, 800, 600));
    EXPECT_EQ(right[1].area, QRect(0, 0, 1920, 1080));

    // The whole desktop: the panel is left out of the rest.
    const QList<ReadingRegion> desktop = ReadingOrder::regions(QSize(3840, 1080), context);
    ASSERT_EQ(desktop.size(), 2);
    EXPECT_EQ(desktop[0].area, QRect(2100, 200, 800, 600));
    EXPECT_EQ(desktop[1].area, QRect(0, 0, 3840, 1080));
    QRegion blanked;
    for (const QRect& r : desktop[1].blanks) blanked += r;
    EXPECT_EQ(blanked, QRegion(QRect(0, 1040, 1920, 40)) + QRegion(QRect(2100, 200, 800, 600)));

    // A desktop whose origin is not at 0,0 (a screen left of the primary).
    context.screens = {{QRect(-1280, 0, 1280, 1024), QRect(-1280, 0, 1280, 1024)},
                       {QRect(0, 0, 1920, 1080), QRect(0, 30, 1920, 1050)}};
    context.windowFrame = QRect(-1000, 100, 600, 400);
    const QList<ReadingRegion> shifted = ReadingOrder::regions(QSize(3200, 1080), context);
    ASSERT_EQ(shifted.size(), 2);
    EXPECT_EQ(shifted[0].area, QRect(280, 100, 600, 400));
}

}  // namespace
