/*
 * Saves pictures to disk, loads them through PictureLoader and checks status, size, colour, grey
 * format and resolution. A request chooses colour or grey and may bound the size; the default is
 * grey with no bound. Further tests cover a path that changes into a FIFO while it is read, and
 * pictures too large to be decoded whole, which must come back reduced or be refused.
 */
#include "picture/PictureLoader.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>

#include "BigPictures.h"
#include "RenderedPictures.h"
#include "support/TestSupport.h"

namespace {

using testing_support::makeTempDir;

// A 1600x1000 picture, left half red, right half blue: scaling and colour both show.
QImage twoColourPicture() {
    QImage image(1600, 1000, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width() / 2; ++x) image.setPixelColor(x, y, Qt::red);
    return image;
}

// The tolerance of 40 a channel allows for lossy formats and scaling, while red and blue differ by
// 255 in two channels and cannot be confused.
bool near(const QColor& a, const QColor& b) {
    return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 &&
           qAbs(a.blue() - b.blue()) < 40;
}

// The resolution comes from the file alone: one that states none, or none credible, is read
// at 96 dpi whatever the machine's screen or Qt's default.
TEST(PictureLoader, ResolutionComesFromTheFileAlone) {
    const QString dir = makeTempDir();
    struct Case {
        const char* format;
        int statedDpi;  // 0: the file states none
        int expectedDpi;
    };
    // 10 and 5000 are stated but not credible, so they are expected to read as 96, just like a
    // file that states nothing.
    for (const Case& c : {Case{"png", 0, 96}, Case{"png", 300, 300}, Case{"png", 10, 96},
                          Case{"png", 5000, 96}, Case{"jpg", 144, 144}, Case{"jpg", 0, 96}}) {
        QImage picture = rendered_pictures::textPicture({QStringLiteral("Resolution")});
        // Image files and QImage count dots per metre: 300 dpi becomes 11811, and 11811 * 0.0254
        // rounds back to 300. Zero stays zero.
        const int dotsPerMeter = qRound(c.statedDpi / 0.0254);
        picture.setDotsPerMeterX(dotsPerMeter);
        picture.setDotsPerMeterY(dotsPerMeter);
        const QString path = dir + QStringLiteral("/%1.%2").arg(c.statedDpi).arg(c.format);
        ASSERT_TRUE(picture.save(path, c.format));
        // Grey and colour loading must agree on the resolution, so each file is loaded both ways.
        for (const bool colour : {false, true}) {
            const PictureLoader::Picture loaded = PictureLoader::load(path, {colour, {}});
            ASSERT_EQ(loaded.status, PictureLoader::Status::complete) << path.toStdString();
            EXPECT_EQ(qRound(loaded.image.dotsPerMeterX() * 0.0254), c.expectedDpi)
                << path.toStdString() << (colour ? " colour" : " grey");
        }
    }
}

}  // namespace

TEST(PictureLoader, ColourPicturesAtABoundedSizeInEveryFormat) {
    const QString dir = makeTempDir();
    for (const QString& format : {QStringLiteral("png"), QStringLiteral("jpg"),
                                  QStringLiteral("tiff"), QStringLiteral("heic")}) {
        if (format == QLatin1String("heic") && !rendered_pictures::canWriteHeic()) {
            ADD_FAILURE() << "libheif has no HEVC encoder here; HEIC is not covered";
            continue;
        }
        const QString path = dir + QStringLiteral("/shot.") + format;
        ASSERT_TRUE(rendered_pictures::save(twoColourPicture(), path, format))
            << qPrintable(format);

        const PictureLoader::Picture bounded =
            PictureLoader::load(path, {.colour = true, .maxSize = QSize(160, 160)});
        ASSERT_EQ(bounded.status, PictureLoader::Status::complete) << qPrintable(format);
        // The bound is a box to fit into with the proportions kept: 1600x1000 in 160x160 is scaled
        // by 0.1 to 160x100.
        EXPECT_EQ(bounded.image.size(), QSize(160, 100)) << qPrintable(format);
        // Sampled at x = 20 and x = 140, well away from the seam at 80 where scaling blends the
        // two colours.
        EXPECT_TRUE(near(bounded.image.pixelColor(20, 50), Qt::red)) << qPrintable(format);
        EXPECT_TRUE(near(bounded.image.pixelColor(140, 50), Qt::blue)) << qPrintable(format);

        // The file is already complete, so a wait of zero must be enough. The empty maxSize sets
        // no bound, and the picture keeps its full size.
        const QImage full = PictureLoader::loadWhenComplete(path, std::chrono::milliseconds(0),
                                                            {.colour = true, .maxSize = {}});
        EXPECT_EQ(full.size(), QSize(1600, 1000)) << qPrintable(format);
        EXPECT_FALSE(full.isGrayscale()) << qPrintable(format);
    }
}

TEST(PictureLoader, SmallPicturesAreNotEnlargedAndGreyStaysTheDefault) {
    const QString path = makeTempDir() + QStringLiteral("/small.png");
    QImage small(40, 30, QImage::Format_RGB32);
    small.fill(Qt::red);
    ASSERT_TRUE(small.save(path));

    const auto colour = PictureLoader::load(path, {.colour = true, .maxSize = QSize(160, 160)});
    // maxSize is an upper bound only: 40x30 would fit 160x160 four times over, yet it is not
    // scaled up.
    EXPECT_EQ(colour.image.size(), QSize(40, 30));
    const auto grey = PictureLoader::load(path);
    EXPECT_EQ(grey.image.format(), QImage::Format_Grayscale8);
}

// A link in the folder that flips between a picture and a FIFO must never leave a reader
// waiting for a writer: the recognizer's pool and the thumbnails' would stall on it.
TEST(PictureLoader, ALinkThatTurnsIntoAFifoNeverBlocks) {
    const QString dir = makeTempDir();
    struct Case {
        const char* format;
        PictureLoader::Request request;
    };
    // Varies format, colour and size bound, so that the different ways of reading a picture each
    // meet the changing link.
    for (const Case& c : {Case{"png", {}}, Case{"png", {.colour = true, .maxSize = QSize(64, 48)}},
                          Case{"jpg", {.colour = true, .maxSize = {}}}, Case{"heic", {}}}) {
        const QString format = QString::fromLatin1(c.format);
        if (format == QLatin1String("heic") && !rendered_pictures::canWriteHeic()) continue;
        const QString picture = dir + QStringLiteral("/picture.") + format;
        ASSERT_TRUE(rendered_pictures::save(twoColourPicture(), picture, format));
        const QString link = dir + QStringLiteral("/shot.") + format;
        int complete = 0;
        const int stuck = testing_support::callsStuckOnFifo(link, picture, [&] {
            // Other results are accepted here, since the link may point to the FIFO at the moment
            // of the call; it just must not hang.
            if (PictureLoader::load(link, c.request).status == PictureLoader::Status::complete)
                ++complete;
        });
        EXPECT_EQ(stuck, 0) << c.format << (c.request.colour ? " colour" : " grey");
        // Without this, a loader that turned every path away would pass as never stuck.
        EXPECT_GT(complete, 0) << c.format << ": the picture itself still reads";
    }
}

// Pictures that are small files but huge decoded: no reader needs more than a screen's worth,
// and none may hold 16 bits a channel of a big picture. Each comes out no larger than that, in
// the right colours, or, where its format cannot be read reduced, refused.
TEST(PictureLoader, BigPicturesAreReadReducedOrRefused) {
    const QString dir = makeTempDir();
    using PictureLoader::Status;
    struct Case {
        const char* what;
        QSize size;
        int bitDepth;
        bool alpha;
        PictureLoader::Request request;
        QSize expected;
    };
    // The expected sizes keep the proportions: 6000x6000 is halved to 3000x3000 and 12000x3000 to
    // 6000x1500, 9 million pixels each. The thumbnail fits a square into 128x96, so the height
    // decides and gives 96x96. Cases that share a picture stand next to each other, which lets the
    // loop write it once.
    const Case cases[] = {
        // 288 MB as Qt decodes 16 bits: more than its allocation limit.
        {"16-bit RGBA, larger than a screen, grey", QSize(6000, 6000), 16, true, {}, {3000, 3000}},
        // 72 MB as Qt decodes it, though it fits a screen: read at 8 bits.
        {"16-bit RGBA within a screen, grey", QSize(3000, 3000), 16, true, {}, {3000, 3000}},
        {"16-bit RGBA within a screen, colour",
         QSize(3000, 3000),
         16,
         true,
         {.colour = true, .maxSize = {}},
         {3000, 3000}},
        {"16-bit RGBA within a screen, thumbnail",
         QSize(3000, 3000),
         16,
         true,
         {.colour = true, .maxSize = QSize(128, 96)},
         {96, 96}},
        {"8-bit RGB wider than a screen, colour",
         QSize(12000, 3000),
         8,
         false,
         {.colour = true, .maxSize = {}},
         {6000, 1500}},
    };
    QString path;
    for (const Case& c : cases) {
        const QString name = QStringLiteral("/%1x%2-%3%4.png")
                                 .arg(c.size.width())
                                 .arg(c.size.height())
                                 .arg(c.bitDepth)
                                 .arg(c.alpha ? "a" : "");
        // The name encodes size, depth and alpha, so an equal name means the same picture and the
        // file is used again. Otherwise the previous one is deleted first, which leaves at most
        // one of these PNGs on disk. On the first pass the path is still empty and there is
        // nothing to remove.
        if (path != dir + name) {
            QFile::remove(path);
            path = dir + name;
            ASSERT_TRUE(big_pictures::writeStripedPng(path, c.size, c.bitDepth, c.alpha)) << c.what;
        }
        const PictureLoader::Picture picture = PictureLoader::load(path, c.request);
        ASSERT_EQ(picture.status, Status::complete) << c.what;
        const QImage& image = picture.image;
        EXPECT_EQ(image.size(), c.expected) << c.what;
        // Widened to 64 bits before multiplying, so an unexpectedly large picture fails the check
        // instead of overflowing int.
        EXPECT_LE(qint64(image.width()) * image.height(), PictureLoader::kMaxDecodedPixels);
        // Three quarters down lies below the transparent top quarter: row 2250 of 3000, where
        // transparency ends at 750. The two samples sit in the middle of the red and the blue
        // half.
        const int y = image.height() * 3 / 4;
        const QColor left = image.pixelColor(image.width() / 4, y);
        const QColor right = image.pixelColor(image.width() * 3 / 4, y);
        if (c.request.colour) {
            EXPECT_TRUE(near(left, Qt::red)) << c.what;
            EXPECT_TRUE(near(right, Qt::blue)) << c.what;
        } else {
            EXPECT_EQ(image.format(), QImage::Format_Grayscale8) << c.what;
            // qGray weighs red, green and blue 11:16:5 out of 32, so pure red gives 87 and pure
            // blue 39.
            EXPECT_NEAR(left.red(), qGray(255, 0, 0), 3) << c.what;
            EXPECT_NEAR(right.red(), qGray(0, 0, 255), 3) << c.what;
        }
        if (c.alpha && !c.request.colour) {
            // Row 0 is fully transparent with red beneath: 255 means it was laid on white, while
            // ignoring the alpha would give about 87.
            EXPECT_EQ(image.pixelColor(image.width() / 4, 0).red(), 255)
                << c.what << ": transparency on white";
        }
    }
    // The loop removes a picture only when another takes its place, so the last one is left to
    // delete here.
    QFile::remove(path);

    // Where the format is decoded only whole, a picture larger than a screen is refused.
    QImage wide(9000, 4000, QImage::Format_Grayscale8);
    wide.fill(128);
    const QString tiff = dir + QStringLiteral("/wide.tiff");
    ASSERT_TRUE(wide.save(tiff));
    EXPECT_EQ(PictureLoader::load(tiff).status, Status::refused);
    // JPEG reduces while decoding.
    const QString jpeg = dir + QStringLiteral("/wide.jpg");
    ASSERT_TRUE(wide.save(jpeg));
    const PictureLoader::Picture reduced = PictureLoader::load(jpeg);
    ASSERT_EQ(reduced.status, Status::complete);
    EXPECT_LE(qint64(reduced.image.width()) * reduced.image.height(),
              PictureLoader::kMaxDecodedPixels);
    // 9000 / 4000 * 4 is 9, so the proportions must survive the reduction; the margin allows for
    // sides rounded to whole pixels.
    EXPECT_NEAR(reduced.image.width() * 4.0 / reduced.image.height(), 9.0, 0.05);
}

TEST(PictureLoader, AHeicLargerThanAScreenIsRefusedUndecoded) {
    if (!rendered_pictures::canWriteHeic()) GTEST_SKIP() << "libheif cannot write HEIC here";
    // 5800 * 5800 is 33.6 million pixels, though plain white keeps the file small.
    QImage picture(5800, 5800, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const QString path = makeTempDir() + QStringLiteral("/big.heic");
    ASSERT_TRUE(rendered_pictures::save(picture, path, QStringLiteral("heic")));
    // A small maxSize does not help: the thumbnail request is refused just like the default one,
    // because the size of the source decides.
    for (const PictureLoader::Request& request :
         {PictureLoader::Request{},
          PictureLoader::Request{.colour = true, .maxSize = QSize(128, 96)}})
        EXPECT_EQ(PictureLoader::load(path, request).status, PictureLoader::Status::refused);
}
