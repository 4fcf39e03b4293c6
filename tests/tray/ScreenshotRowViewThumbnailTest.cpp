// A tray row's thumbnail: the file's icon first, then the picture read off the GUI thread.

#include <sys/stat.h>

#include <future>
#include <thread>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDrag>
#include <QFile>
#include <QPointer>
#include <QThreadPool>

#include "tray/DraggableImageView.h"
#include "tray/TrayFixtures.h"

using namespace std::chrono_literals;
using testing_support::waitUntil;
using widget_testing::writePicture;

TEST_F(RowFixture, ThumbnailShowsTheIconThenThePictureReadInTheBackground) {
    const QImage icon = row->thumbnailView()->image();
    EXPECT_FALSE(icon.isNull());
    // Read no larger than twice the thumbnail (128 x 100), proportions kept.
    ASSERT_TRUE(waitUntil([&] { return row->thumbnailView()->image().size() == QSize(128, 80); }));
    EXPECT_EQ(row->thumbnailView()->image().pixelColor(10, 10), QColor(40, 120, 200));

    // A small picture is read as it is.
    const QUrl large = writePicture(folder, QStringLiteral("large.png"), QSize(90, 40));
    makeRow(large, QStringLiteral("large.png"));
    ASSERT_TRUE(waitUntil([&] { return row->thumbnailView()->image().size() == QSize(90, 40); }));
}

TEST_F(RowFixture, ThumbnailOfANonPictureOrAVanishedFileIsEmpty) {
    const QString textPath = path(QStringLiteral("notes.png"));
    ASSERT_TRUE(testing_support::writeFile(textPath, "not a picture"));
    makeRow(QUrl::fromLocalFile(textPath), QStringLiteral("notes.png"));
    EXPECT_TRUE(waitUntil([&] { return row->thumbnailView()->image().isNull(); }));

    // A pipe named like a picture must not block the reader (nor, after an undo, the GUI).
    const QString pipePath = path(QStringLiteral("pipe.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipePath).constData(), 0600), 0);
    makeRow(QUrl::fromLocalFile(pipePath), QStringLiteral("pipe.png"));
    EXPECT_TRUE(waitUntil([&] { return row->thumbnailView()->image().isNull(); }));
    EXPECT_EQ(QThreadPool::globalInstance()->activeThreadCount(), 0);

    makeRow(QUrl::fromLocalFile(path(QStringLiteral("gone.png"))), QStringLiteral("gone.png"));
    EXPECT_TRUE(waitUntil([&] { return row->thumbnailView()->image().isNull(); }));
    // No image, no drag.
    EXPECT_EQ(row->thumbnailView()->prepareDrag(QPoint()), nullptr);
}

TEST_F(RowFixture, ThumbnailWaitsForAPictureWrittenInPlaceAndReadsItUnderItsNewName) {
    // Written where it lies in slow pieces, as scrot does, while the row renames it at once.
    QImage picture(320, 200, QImage::Format_RGB32);
    picture.fill(QColor(40, 120, 200));
    for (int y = 100; y < 200; ++y)
        for (int x = 0; x < 320; ++x) picture.setPixel(x, y, qRgb(200, (x * y) % 256, 40));
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(picture.save(&buffer, "PNG"));
    }
    const QString original = path(QStringLiteral("scrot-shot.png"));
    std::promise<void> started;
    std::thread writer([&] {
        QFile file(original);
        if (!file.open(QIODevice::WriteOnly)) return started.set_value();
        const qsizetype piece = png.size() / 6 + 1;
        for (qsizetype at = 0; at < png.size(); at += piece) {
            file.write(png.mid(at, piece));
            file.flush();
            if (at == 0) started.set_value();
            std::this_thread::sleep_for(150ms);
        }
    });
    started.get_future().wait();
    makeRow(QUrl::fromLocalFile(original), QStringLiteral("scrot-shot.png"));
    row->item().updateSuggestedFilename(QStringLiteral("renamed.png"), true);
    ASSERT_EQ(row->item().fileURL(), QUrl::fromLocalFile(path(QStringLiteral("renamed.png"))));

    const bool whole = waitUntil([&] {
        const QImage shown = row->thumbnailView()->image();
        return shown.size() == QSize(128, 80) && shown.pixelColor(64, 70).red() == 200;
    });
    writer.join();
    EXPECT_TRUE(whole) << "the thumbnail shows the whole picture";
    EXPECT_NE(row->thumbnailView()->prepareDrag(QPoint()), nullptr);
}

TEST_F(RowFixture, ThumbnailReadAfterTheRowIsGoneDoesNothing) {
    const QUrl red = writePicture(folder, QStringLiteral("red.png"), QSize(320, 200), Qt::red);
    std::vector<QPointer<DraggableImageView>> goneViews;
    for (int i = 0; i < 20; ++i) {
        makeRow(red, QStringLiteral("red.png"));
        goneViews.emplace_back(row->thumbnailView());
    }
    row.reset();
    // The row that stays, where the gone ones were, shows only its own picture.
    makeRow(url, QStringLiteral("chrome-screen-20240315-142530.png"));

    // Every read has finished and posted its result, and every result has been delivered.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10000)) << "a read outlived its row";
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    for (const auto& view : goneViews) EXPECT_TRUE(view.isNull()) << "a read kept a view alive";
    const QImage shown = row->thumbnailView()->image();
    ASSERT_EQ(shown.size(), QSize(128, 80));
    EXPECT_EQ(shown.pixelColor(10, 10), QColor(40, 120, 200));
}
