/*
 * Checks what a thumbnail offers when it is dragged: the MIME data, the permitted action, the drag
 * picture with its hot spot, and which mouse button begins a drag. prepareDrag is called directly
 * to inspect a QDrag without running it, while simulated presses cover the path through the mouse
 * events.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDrag>
#include <QMimeData>
#include <QTest>

#include "tray/DraggableImageView.h"

TEST(DraggableImageView, DragCarriesTheFileForCopyingOnly) {
    const QUrl url = QUrl::fromLocalFile(QStringLiteral("/home/user/Desktop/report 1.png"));
    const std::unique_ptr<QMimeData> data = DraggableImageView::dragMimeData(url);
    EXPECT_EQ(data->urls(), QList<QUrl>{url});
    EXPECT_TRUE(data->hasFormat(QStringLiteral("text/uri-list")));
    // The raw list ends in a line break, hence trimmed(); the space in the name has to travel as
    // %20.
    EXPECT_EQ(QString::fromUtf8(data->data(QStringLiteral("text/uri-list"))).trimmed(),
              QStringLiteral("file:///home/user/Desktop/report%201.png"));
    EXPECT_EQ(DraggableImageView::dragActions(), Qt::DropActions(Qt::CopyAction));
}

TEST(DraggableImageView, NoImageNoDrag) {
    DraggableImageView view(QUrl::fromLocalFile(QStringLiteral("/tmp/a.png")));
    view.resize(64, 50);
    EXPECT_EQ(view.prepareDrag(QPoint(3, 3)), nullptr);
    // A press on an empty thumbnail returns at once instead of running a drag.
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(10, 10));
}

TEST(DraggableImageView, DragFollowsTheCurrentFileWithTheThumbnailAsImage) {
    DraggableImageView view(QUrl::fromLocalFile(QStringLiteral("/tmp/a.png")));
    view.resize(64, 50);
    QImage picture(320, 200, QImage::Format_RGB32);
    picture.fill(Qt::red);
    view.setImage(picture);
    const QUrl renamed = QUrl::fromLocalFile(QStringLiteral("/tmp/quarterly-report.png"));
    // The file changes after the image was set, so a drag still carrying the constructor's URL
    // fails below.
    view.setFileURL(renamed);

    const std::unique_ptr<QDrag> drag = view.prepareDrag(QPoint(5, 6));
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->mimeData()->urls(), QList<QUrl>{renamed});
    EXPECT_EQ(drag->pixmap().deviceIndependentSize().toSize(), QSize(64, 50));
    EXPECT_EQ(drag->hotSpot(), QPoint(5, 6));
    // The picture is fitted, not stretched: 64 x 40 in the middle, red.
    const QImage shown = drag->pixmap().toImage();
    EXPECT_EQ(shown.pixelColor(32, 25), QColor(Qt::red));
    // Fitting leaves (50 - 40) / 2 = 5 transparent rows above the picture, so row 2 lies in the
    // margin.
    EXPECT_EQ(shown.pixelColor(32, 2).alpha(), 0);
}

TEST(DraggableImageView, OnlyTheLeftButtonStartsADrag) {
    DraggableImageView view(QUrl::fromLocalFile(QStringLiteral("/tmp/a.png")));
    view.resize(64, 50);
    QImage picture(64, 50, QImage::Format_RGB32);
    picture.fill(Qt::red);
    view.setImage(picture);
    view.show();
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        QTest::mousePress(&view, button, {}, QPoint(10, 10));
        // A drag that ran leaves its QDrag behind until the event loop deletes it.
        const bool dragged = !view.findChildren<QDrag*>().isEmpty();
        QTest::mouseRelease(&view, button, {}, QPoint(10, 10));
        // Deferred deletions are delivered by hand; otherwise the QDrag of the left press would
        // still be found as a child in the right button's round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(dragged, button == Qt::LeftButton) << button;
    }
}
