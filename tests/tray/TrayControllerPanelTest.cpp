// The tray panel: its size and corner for its rows, the rows in it, and their arrival.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPushButton>

#include "style/PaletteView.h"
#include "style/PebbloraLabel.h"
#include "style/PebbloraPalette.h"
#include "tray/FloatingTrayPanel.h"
#include "tray/TrayFixtures.h"

using namespace std::chrono_literals;
using testing_support::waitUntil;

TEST(TrayLayout, PanelHeightForRowCounts) {
    EXPECT_EQ(TrayController::panelHeight(0), 16);
    EXPECT_EQ(TrayController::panelHeight(1), 88);
    EXPECT_EQ(TrayController::panelHeight(2), 166);
    EXPECT_EQ(TrayController::panelHeight(3), 244);
}

TEST(TrayLayout, CornersAndClampingInQtCoordinates) {
    // A 1920 x 1080 screen with a 32-pixel top bar: the visible area starts at y 32.
    const QRect visible(0, 32, 1920, 1048);
    const int bottom = 1080;
    struct Case {
        QRect area;
        int rows;
        TrayPosition position;
        QRect frame;
    };
    const Case cases[] = {
        {visible, 1, TrayPosition::bottomRight, QRect(1920 - 664, 1080 - 44 - 88, 620, 88)},
        {visible, 2, TrayPosition::bottomRight, QRect(1256, 1080 - 44 - 166, 620, 166)},
        {visible, 3, TrayPosition::topRight, QRect(1256, 32 + 44, 620, 244)},
        {visible, 1, TrayPosition::bottomLeft, QRect(44, 948, 620, 88)},
        {visible, 2, TrayPosition::topLeft, QRect(44, 76, 620, 166)},
        // Narrower than 708: 44 from the left whatever the corner.
        {QRect(0, 32, 700, 1048), 1, TrayPosition::bottomRight, QRect(44, 948, 620, 88)},
        {QRect(0, 32, 700, 1048), 1, TrayPosition::topRight, QRect(44, 76, 620, 88)},
        // Lower than h + 88: 44 from the bottom whatever the corner.
        {QRect(0, 900, 1920, 170), 1, TrayPosition::topLeft, QRect(44, 938, 620, 88)},
        // Exactly h + 88 high still fits the top corner.
        {QRect(0, 900, 1920, 176), 1, TrayPosition::topLeft, QRect(44, 944, 620, 88)},
        {QRect(0, 900, 1920, 170), 1, TrayPosition::topRight, QRect(1256, 1070 - 44 - 88, 620, 88)},
        // An area that does not start at the screen's corner (a left dock, a bottom panel).
        {QRect(64, 0, 1856, 1040), 1, TrayPosition::bottomLeft,
         QRect(108, 1040 - 44 - 88, 620, 88)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrayController::panelFrame(c.area, bottom, c.rows, c.position), c.frame)
            << rawValue(c.position).toStdString() << " " << c.rows;
}

TEST(TrayLayout, DismissalDelays) {
    EXPECT_EQ(TrayController::dismissalDelay(TrayDuration::fifteenSeconds),
              std::chrono::milliseconds(15000));
    EXPECT_EQ(TrayController::dismissalDelay(TrayDuration::sixtySeconds),
              std::chrono::milliseconds(60000));
    EXPECT_EQ(TrayController::dismissalDelay(TrayDuration::untilDismissed), std::nullopt);
}

TEST_F(Tray, FirstScreenshotCreatesThePanelInTheBottomRightCorner) {
    EXPECT_EQ(tray.panel(), nullptr);
    const QUuid id = add(QStringLiteral("a.png"));
    ASSERT_NE(tray.panel(), nullptr);
    EXPECT_TRUE(tray.panel()->isVisible());
    const QRect v = visible();
    EXPECT_EQ(tray.panel()->geometry(),
              QRect(v.x() + v.width() - 44 - 620, v.y() + v.height() - 44 - 88, 620, 88));
    EXPECT_EQ(tray.row(id)->freshnessLabel()->text(), QStringLiteral("NEW"));
    EXPECT_TRUE(tray.panel()->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(tray.panel()->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(tray.panel()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(tray.panel()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(tray.panel()->testAttribute(Qt::WA_ShowWithoutActivating));
    auto* content = qobject_cast<PaletteView*>(tray.panel()->contentView());
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(widget_testing::sameColor(content->fillColor(), PebbloraPalette::tray()));
    EXPECT_EQ(content->cornerRadius(), 14);
    EXPECT_EQ(content->borderWidth(), 1);
    // The row sits 8 inside the panel and spans it.
    QCoreApplication::processEvents();
    EXPECT_EQ(tray.row(id)->geometry(), QRect(8, 8, 604, 72));
}

TEST_F(Tray, NewestOnTopAtMostThreeAndTheBottomEdgeStays) {
    const QUuid first = add(QStringLiteral("a.png"));
    const int bottomEdge = tray.panel()->geometry().bottom();
    const QUuid second = add(QStringLiteral("b.png"));
    EXPECT_EQ(tray.panel()->height(), 166);
    EXPECT_EQ(tray.panel()->geometry().bottom(), bottomEdge);
    EXPECT_EQ(tray.row(second)->freshnessLabel()->text(), QStringLiteral("NEW"));
    EXPECT_EQ(tray.row(first)->freshnessLabel()->text(), QStringLiteral("EARLIER"));
    const QUuid third = add(QStringLiteral("c.png"));
    EXPECT_EQ(tray.panel()->height(), 244);
    const QUuid fourth = add(QStringLiteral("d.png"));
    EXPECT_EQ(tray.panel()->height(), 244);
    EXPECT_EQ(tray.rowOrder(), (QList<QUuid>{fourth, third, second}));
    EXPECT_EQ(tray.row(first), nullptr);
    EXPECT_EQ(tray.fileURL(first), std::nullopt);
    EXPECT_FALSE(tray.containsScreenshot(QUrl::fromLocalFile(folder + QStringLiteral("/a.png"))));
    EXPECT_TRUE(tray.containsScreenshot(QUrl::fromLocalFile(folder + QStringLiteral("/./d.png"))));

    // In the layout the newest row is on top.
    QCoreApplication::processEvents();
    EXPECT_LT(tray.row(fourth)->y(), tray.row(third)->y());
    EXPECT_LT(tray.row(third)->y(), tray.row(second)->y());
}

TEST_F(Tray, TopCornerKeepsTheTopEdgeAndAPositionChangeMovesThePanel) {
    PebbloraSettings::setTrayPosition(TrayPosition::topLeft);
    add(QStringLiteral("a.png"));
    const QRect v = visible();
    EXPECT_EQ(tray.panel()->geometry().topLeft(), QPoint(v.x() + 44, v.y() + 44));
    add(QStringLiteral("b.png"));
    EXPECT_EQ(tray.panel()->geometry(), QRect(v.x() + 44, v.y() + 44, 620, 166));

    PebbloraSettings::setTrayPosition(TrayPosition::bottomRight);
    tray.layoutPanel();
    EXPECT_EQ(tray.panel()->geometry(),
              QRect(v.x() + v.width() - 664, v.y() + v.height() - 44 - 166, 620, 166));
}

TEST_F(Tray, ClosingRowsShrinksAndHidesThePanel) {
    const QUuid a = add(QStringLiteral("a.png"));
    const QUuid b = add(QStringLiteral("b.png"));
    const QUuid c = add(QStringLiteral("c.png"));
    tray.handle(ScreenshotRowAction::close(b));
    EXPECT_EQ(tray.rowOrder(), (QList<QUuid>{c, a}));
    EXPECT_EQ(tray.panel()->height(), 166);
    EXPECT_EQ(tray.row(c)->freshnessLabel()->text(), QStringLiteral("NEW"));

    tray.row(c)->dismissButton()->click();  // from the row's own button
    EXPECT_EQ(tray.row(a)->freshnessLabel()->text(), QStringLiteral("NEW"));
    EXPECT_EQ(tray.panel()->height(), 88);
    tray.removeRow(a);
    EXPECT_FALSE(tray.panel()->isVisible());
    tray.removeRow(a);  // no such row any more: nothing

    FloatingTrayPanel* panel = tray.panel();
    const QUuid d = add(QStringLiteral("d.png"));
    EXPECT_EQ(tray.panel(), panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->height(), 88);
    EXPECT_EQ(tray.rowOrder(), QList<QUuid>{d});
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(Tray, ArrivalSlidesInFromTheRightAndFadesIn) {
    const QUuid id = add(QStringLiteral("a.png"));
    ScreenshotRowView* row = tray.row(id);
    EXPECT_EQ(row->arrivalProgress(), 0.0);
    EXPECT_EQ(row->arrivalOffset(), 18);
    EXPECT_TRUE(waitUntil([&] { return row->arrivalProgress() == 1.0; }, 2s));
    EXPECT_EQ(row->arrivalOffset(), 0);
    EXPECT_EQ(row->surface()->geometry(), row->rect());

    // Halfway the whole row is drawn 9 to the right: a strip of tray shows on its left, and
    // its right end reaches over the inset to the panel's edge instead of being cut off.
    row->setArrivalProgress(0.5);
    EXPECT_EQ(row->arrivalOffset(), 9);
    const QImage look = tray.panel()->contentView()->grab().toImage();
    const QColor trayFill = PebbloraPalette::tray();
    EXPECT_TRUE(widget_testing::sameColor(look.pixelColor(12, 44), trayFill));
    EXPECT_FALSE(widget_testing::sameColor(look.pixelColor(616, 44), trayFill))
        << look.pixelColor(616, 44).name().toStdString();
    row->setArrivalProgress(1.0);
    EXPECT_TRUE(widget_testing::sameColor(
        tray.panel()->contentView()->grab().toImage().pixelColor(616, 44), trayFill));
}
