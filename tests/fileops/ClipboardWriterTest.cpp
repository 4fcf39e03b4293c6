/*
 * Checks what ClipboardWriter::copy() leaves on the clipboard for a given file and CopyBehavior.
 * Each test makes a file in a fresh temporary folder, copies it and reads the result back through
 * Qt's clipboard, comparing the offered formats, their bytes, the return value or the log. SetUp()
 * first puts the text "before" on the clipboard and clears the log, so that a copy that should
 * fail can be seen to have changed nothing. The later tests cover pictures that are huge or
 * broken, a busy thread pool and a path that turns into a FIFO.
 */
#include "fileops/ClipboardWriter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QSemaphore>
#include <QThreadPool>

#include "picture/RenderedPictures.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

const QString kUriList = QStringLiteral("text/uri-list");
const QString kGnome = QStringLiteral("x-special/gnome-copied-files");
const QString kText = QStringLiteral("text/plain");
const QString kPng = QStringLiteral("image/png");
const QString kJpeg = QStringLiteral("image/jpeg");

// Encodes in memory, so that a test can compare the clipboard with the exact bytes it wrote to the
// file. A format that Qt cannot write gives an empty array.
QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QString rawTypeFor(const char* name) {
    return QLatin1String(name).endsWith(QLatin1String(".heic")) ? QStringLiteral("image/heic")
                                                                : kJpeg;
}

QImage picture(int width = 64, int height = 48) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

// The object belongs to the clipboard and may go away with the next change, so tests fetch it anew
// each time instead of keeping the pointer.
const QMimeData* clipboardData() {
    return QGuiApplication::clipboard()->mimeData();
}

// Sorted, so that the order in which formats are offered does not matter. Expected lists must
// therefore be alphabetical: image/jpeg, image/png, text/plain, text/uri-list,
// x-special/gnome-copied-files.
QStringList clipboardFormats() {
    const QMimeData* data = clipboardData();
    QStringList formats = data ? data->formats() : QStringList();
    formats.sort();
    return formats;
}

class ClipboardWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = makeTempDir(QStringLiteral("clip"));
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        clearLog();
    }

    QString dir;
};

}  // namespace

TEST_F(ClipboardWriterTest, JpegWithUpperCaseExtensionAsImageGivesItsBytesAndADecodedPng) {
    const QString path = dir + QStringLiteral("/photo.JPG");
    const QByteArray bytes = encoded(picture(), "JPEG");
    ASSERT_TRUE(writeFile(path, bytes));

    EXPECT_TRUE(ClipboardWriter::copy(QUrl::fromLocalFile(path), CopyBehavior::image));
    EXPECT_EQ(clipboardFormats(), (QStringList{kJpeg, kPng}));
    // The JPEG must arrive byte for byte as it is in the file; only the PNG beside it is made by
    // decoding.
    EXPECT_EQ(clipboardData()->data(kJpeg), bytes);
    const QImage decoded = QImage::fromData(clipboardData()->data(kPng), "PNG");
    EXPECT_EQ(decoded.size(), QSize(64, 48));
    EXPECT_FALSE(clipboardData()->hasImage()) << "no image object that Qt encodes on request";
    EXPECT_EQ(logMessages(), QStringList{QStringLiteral("copied ") + path});
}

TEST_F(ClipboardWriterTest, PngAsImageAndFileOffersItsOwnBytesAndTheFileThreeWays) {
    const QString path = dir + QStringLiteral("/shot one.png");
    const QByteArray bytes = encoded(picture(), "PNG");
    ASSERT_TRUE(writeFile(path, bytes));
    const QUrl url = QUrl::fromLocalFile(path);

    EXPECT_TRUE(ClipboardWriter::copy(url, CopyBehavior::imageAndFile));
    EXPECT_EQ(clipboardFormats(), (QStringList{kPng, kText, kUriList, kGnome}));
    EXPECT_EQ(clipboardData()->data(kPng), bytes) << "a PNG is not decoded and re-encoded";
    EXPECT_EQ(clipboardData()->urls(), QList<QUrl>{url});
    // The path is percent-encoded with its slashes kept, so "/shot one.png" ends as
    // "/shot%20one.png". The word "copy" stands on the first line, and no newline follows the
    // address.
    EXPECT_EQ(clipboardData()->data(kGnome),
              QByteArray("copy\nfile://") + QUrl::toPercentEncoding(path, "/"));
    // The plain text is the bare path, with its space unencoded.
    EXPECT_EQ(clipboardData()->text(), path);
    EXPECT_EQ(logMessages(), QStringList{QStringLiteral("copied ") + path});
}

TEST_F(ClipboardWriterTest, FileBehaviourCopiesOnlyTheFileReference) {
    const QString path = dir + QStringLiteral("/shot.png");
    ASSERT_TRUE(writeFile(path, encoded(picture(), "PNG")));
    EXPECT_TRUE(ClipboardWriter::copy(QUrl::fromLocalFile(path), CopyBehavior::file));
    // No image format is offered, although the file is a picture that could be decoded.
    EXPECT_EQ(clipboardFormats(), (QStringList{kText, kUriList, kGnome}));
}

TEST_F(ClipboardWriterTest, RawBytesTypeFollowsTheExtension) {
    // The type comes from the extension alone, whatever its case, as the contents are no picture
    // at all. A missing extension and .webp both end up as image/png.
    const struct {
        const char* name;
        const char* type;
    } cases[] = {{"a.jpeg", "image/jpeg"}, {"a.heic", "image/heic"}, {"a.TIFF", "image/tiff"},
                 {"a.tif", "image/tiff"},  {"a.png", "image/png"},   {"noextension", "image/png"},
                 {"a.webp", "image/png"}};
    for (const auto& c : cases) {
        const QString path = dir + QLatin1Char('/') + QLatin1String(c.name);
        ASSERT_TRUE(writeFile(path, "not really a picture"));
        EXPECT_TRUE(ClipboardWriter::copy(QUrl::fromLocalFile(path), CopyBehavior::image))
            << c.name;
        EXPECT_EQ(clipboardData()->data(QLatin1String(c.type)), QByteArray("not really a picture"))
            << c.name;
        // PNG may be present only where it is the file's own type, since there it carries the raw
        // bytes.
        EXPECT_FALSE(clipboardData()->hasFormat(kPng) && QLatin1String(c.type) != kPng)
            << c.name << ": undecodable bytes get no decoded PNG";
    }
}

TEST_F(ClipboardWriterTest, TiffGetsADecodedPngBesideItsBytes) {
    const QString path = dir + QStringLiteral("/scan.tiff");
    ASSERT_TRUE(writeFile(path, encoded(picture(30, 20), "TIFF")));
    ASSERT_TRUE(ClipboardWriter::copy(QUrl::fromLocalFile(path), CopyBehavior::image));
    // The size of 30 by 20 shows that the PNG was decoded from this file.
    EXPECT_EQ(QImage::fromData(clipboardData()->data(kPng), "PNG").size(), QSize(30, 20));
    EXPECT_FALSE(clipboardData()->data(QStringLiteral("image/tiff")).isEmpty());
}

TEST_F(ClipboardWriterTest, MissingFileFailsAndLeavesTheClipboardAlone) {
    const QString path = dir + QStringLiteral("/deleted.png");
    for (CopyBehavior behavior : {CopyBehavior::image, CopyBehavior::imageAndFile}) {
        EXPECT_FALSE(ClipboardWriter::copy(QUrl::fromLocalFile(path), behavior));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    }
    // One line for each of the two behaviours; imageAndFile does not fall back to a file reference
    // when the file is missing.
    EXPECT_EQ(logMessages(), QStringList(2, QStringLiteral("copy failed missing file ") + path));
}

TEST_F(ClipboardWriterTest, UnreadablePictureFailsAsImageButStillCopiesTheFile) {
    // A folder named like a picture cannot be read, even by root.
    QStringList unreadable{dir + QStringLiteral("/folder.png")};
    ASSERT_TRUE(QDir().mkpath(unreadable[0]));
    // Root can read a file whatever its mode, so the locked file makes a case only for other
    // users.
    if (::geteuid() != 0) {
        unreadable.append(dir + QStringLiteral("/locked.png"));
        ASSERT_TRUE(writeFile(unreadable[1], encoded(picture(), "PNG")));
        ASSERT_EQ(::chmod(QFile::encodeName(unreadable[1]).constData(), 0), 0);
    }
    for (const QString& path : unreadable) {
        // Reset on each round, because the previous one ended with a successful copy and two log
        // lines.
        clearLog();
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        EXPECT_FALSE(ClipboardWriter::copy(QUrl::fromLocalFile(path), CopyBehavior::image));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"))
            << "a failed copy leaves what the user had";

        // Without a readable picture, imageAndFile still succeeds with the three file formats and
        // offers no image type.
        EXPECT_TRUE(ClipboardWriter::copy(QUrl::fromLocalFile(path), CopyBehavior::imageAndFile));
        EXPECT_EQ(clipboardFormats(), (QStringList{kText, kUriList, kGnome}));
        // The first line comes from the image copy, the second from imageAndFile, which logs no
        // failure for the picture it left out.
        EXPECT_EQ(logMessages(), (QStringList{QStringLiteral("copy failed ") + path,
                                              QStringLiteral("copied ") + path}));
    }
}

TEST_F(ClipboardWriterTest, NoneReportsFailureAndLeavesTheClipboardAlone) {
    const QString path = dir + QStringLiteral("/shot.png");
    ASSERT_TRUE(writeFile(path, encoded(picture(), "PNG")));
    EXPECT_FALSE(ClipboardWriter::copy(QUrl::fromLocalFile(path), CopyBehavior::none));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    // The file exists and is readable, so the log has the general failure line, not the one for a
    // missing file.
    EXPECT_EQ(logMessages(), QStringList{QStringLiteral("copy failed ") + path});
}

TEST_F(ClipboardWriterTest, HugeJpegIsOfferedScaledBelowThePixelCap) {
    // 9000 x 4000 = 36 MP, above the 32 MP cap for the decoded copy.
    QImage big(9000, 4000, QImage::Format_Grayscale8);
    // One byte per pixel keeps this at 36 MB, where a 32-bit image would take 144 MB.
    big.fill(128);
    const QString path = dir + QStringLiteral("/big.jpg");
    ASSERT_TRUE(writeFile(path, encoded(big, "JPEG")));
    // Lets go of the pixels before the copy decodes the same picture again.
    big = QImage();

    ASSERT_TRUE(ClipboardWriter::copy(QUrl::fromLocalFile(path), CopyBehavior::image));
    const QImage decoded = QImage::fromData(clipboardData()->data(kPng), "PNG");
    ASSERT_FALSE(decoded.isNull());
    // Both sides are halved, giving 9 MP. Scaling to just under the cap would have given about
    // 8485 by 3771 instead, so the exact size pins the halving.
    EXPECT_EQ(decoded.size(), QSize(4500, 2000));
}

TEST_F(ClipboardWriterTest, HeicGetsADecodedPngBesideItsBytes) {
    const QString path = dir + QStringLiteral("/photo.heic");
    // Encoding HEVC depends on the libheif plugins installed on the machine, so the test is
    // skipped where it cannot make its input.
    if (!rendered_pictures::canWriteHeic()) GTEST_SKIP() << "libheif has no HEVC encoder here";
    ASSERT_TRUE(rendered_pictures::save(picture(60, 40), path, QStringLiteral("heic")));
    ASSERT_TRUE(ClipboardWriter::copy(QUrl::fromLocalFile(path), CopyBehavior::imageAndFile));
    EXPECT_EQ(clipboardFormats(),
              (QStringList{QStringLiteral("image/heic"), kPng, kText, kUriList, kGnome}));
    const QImage decoded = QImage::fromData(clipboardData()->data(kPng), "PNG");
    EXPECT_EQ(decoded.size(), QSize(60, 40));
    // Compared with the file on disk, as the picture was saved there directly and not encoded in
    // memory first.
    EXPECT_EQ(clipboardData()->data(QStringLiteral("image/heic")), readFile(path));
}

TEST_F(ClipboardWriterTest, APictureThatDoesNotDecodeIsNeverOfferedAsPng) {
    // Noise, so that half the file holds the whole header and part of the picture.
    QImage noisy(400, 300, QImage::Format_RGB32);
    // qRgb() keeps the low byte of each value, so the colours wrap: at x = 40 the red is 280 - 256
    // = 24. Such a pattern compresses badly, which makes the JPEG long.
    for (int y = 0; y < noisy.height(); ++y)
        for (int x = 0; x < noisy.width(); ++x) noisy.setPixel(x, y, qRgb(x * 7, y * 13, x * y));
    const QByteArray jpeg = encoded(noisy, "JPEG");
    // The HEIC header is split into two literals because the "f" of "ftyp" is a hex digit and
    // would join the \x18 escape. Its length of 12 is given, as the leading zero bytes would
    // otherwise end the string.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"half-written.jpg", jpeg.left(jpeg.size() / 2)},
        {"garbled.jpg", jpeg.left(jpeg.size() / 2) + QByteArray(jpeg.size(), 'x')},
        {"broken.heic", QByteArray("\0\0\0\x18"
                                   "ftypheic",
                                   12) +
                            QByteArray(100, 'x')},
    };
    for (const auto& c : cases) {
        const QString path = dir + QLatin1Char('/') + QLatin1String(c.name);
        ASSERT_TRUE(writeFile(path, c.bytes));
        ASSERT_TRUE(ClipboardWriter::copy(QUrl::fromLocalFile(path), CopyBehavior::image))
            << c.name;
        // A program may list the formats, ask for one or fetch the data outright, so all three
        // ways must agree that there is no PNG.
        EXPECT_FALSE(clipboardFormats().contains(kPng)) << c.name;
        EXPECT_FALSE(clipboardData()->hasFormat(kPng)) << c.name;
        EXPECT_TRUE(clipboardData()->data(kPng).isEmpty()) << c.name;
        // The broken bytes are still offered under the file's own type.
        EXPECT_EQ(clipboardData()->data(rawTypeFor(c.name)), c.bytes) << c.name;
    }
}

TEST_F(ClipboardWriterTest, TheDecodedPngDoesNotWaitBehindTheGlobalPool) {
    // Thumbnail reads fill the global pool; the paste must not queue behind them.
    QSemaphore release;
    QSemaphore finished;
    std::atomic_bool released = false;
    // One blocked task per thread leaves the global pool no thread for a decode.
    const int threads = QThreadPool::globalInstance()->maxThreadCount();
    for (int i = 0; i < threads; ++i)
        QThreadPool::globalInstance()->start([&release] { release.acquire(); });
    // Frees the pool when the test is done, or after a while if the paste waits for it.
    std::thread unblock([&] {
        // Waits up to 8 seconds for the test to finish. If the paste depends on the pool, the time
        // runs out, and `released` is set before the threads are freed, so the check below is sure
        // to see it.
        finished.tryAcquire(1, 8000);
        released = true;
        release.release(threads);
    });

    const QString path = dir + QStringLiteral("/photo.jpg");
    ASSERT_TRUE(writeFile(path, encoded(picture(300, 200), "JPEG")));
    ASSERT_TRUE(ClipboardWriter::copy(QUrl::fromLocalFile(path), CopyBehavior::image));
    // Asking for the PNG data has to return while every pool thread is still blocked.
    const QImage decoded = QImage::fromData(clipboardData()->data(kPng), "PNG");
    EXPECT_FALSE(released) << "the decode waited for the global pool";
    EXPECT_EQ(decoded.size(), QSize(300, 200));
    // Signalled before the join; otherwise the join would sit out the rest of the 8 seconds.
    finished.release();
    unblock.join();
    // The tasks hold a reference to the local semaphore, so they must be done before it goes out
    // of scope.
    QThreadPool::globalInstance()->waitForDone();
}

// "Copy picture" on a link that flips between a picture and a FIFO: the GUI thread (and the
// decode thread behind it) never waits in open().
TEST_F(ClipboardWriterTest, ALinkThatTurnsIntoAFifoNeverBlocks) {
    // Both kinds are tried because a PNG is offered with its own bytes, while a JPEG is also
    // decoded.
    for (const char* name : {"shot.png", "shot.jpg"}) {
        const QString picturePath = dir + QStringLiteral("/picture-") + QLatin1String(name);
        ASSERT_TRUE(picture().save(picturePath));
        const QString link = dir + QLatin1Char('/') + QLatin1String(name);
        for (const CopyBehavior behavior : {CopyBehavior::image, CopyBehavior::imageAndFile}) {
            const int stuck = callsStuckOnFifo(link, picturePath, [&] {
                ClipboardWriter::copy(QUrl::fromLocalFile(link), behavior);
                // Runs inside the measured call, so that work the copy has posted to the event
                // loop counts too.
                QCoreApplication::processEvents();
            });
            EXPECT_EQ(stuck, 0) << name;
        }
    }
}
