/*
 * Renders known text into pictures, runs the recognizer on them and compares what comes back with
 * the text that was drawn. Small helpers produce the fixtures: rendered pages, and a PNG assembled
 * byte by byte for a case an image writer does not offer. Readings are made either directly on the
 * test's own thread or on a pool thread, because only the latter waits for a file to become
 * complete. Each test works in its own temporary folder, so the fixed file names do not collide
 * between tests.
 */
#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include "naming/ScreenshotNamer.h"
#include "naming/TesseractRecognizer.h"
#include "picture/RenderedPictures.h"
#include "support/TestSupport.h"

namespace {

using namespace std::chrono_literals;
using testing_support::clearLog;
using testing_support::logMessages;
using testing_support::makeTempDir;
using testing_support::readFile;
using testing_support::writeFile;

const QStringList kTwoLines{QStringLiteral("Quarterly Revenue"), QStringLiteral("Report Q3")};
// The lines of kTwoLines in order, joined by one space: the recognizer returns one line of text,
// so both constants must change together.
const QString kTwoLinesText = QStringLiteral("Quarterly Revenue Report Q3");

QUrl urlOf(const QString& path) {
    return QUrl::fromLocalFile(path);
}

// The recognizer waits for incomplete files only off the GUI thread, as in the application.
QString recognizeOnWorker(TextRecognizer& recognizer, const QString& path) {
    // A new pool for each call means the reading runs on a newly started thread. result() blocks
    // until it is done, which keeps the references captured by the lambda valid.
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    return QtConcurrent::run(&pool, [&] { return recognizer.recognizedText(urlOf(path)); })
        .result();
}

// The CRC-32 that PNG prescribes: it starts with all bits set, takes the low bit first and is
// complemented at the end. A decoder that checks sums would reject the chunk for any other value,
// and the test would no longer reach the zero size.
quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        // Plain char may be signed: without the cast 0x9c would widen to 0xffffff9c and disturb
        // the upper 24 bits as well.
        crc ^= static_cast<quint8>(byte);
        // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is mixed in just for a set bit, without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG stores its numbers with the most significant byte first. The shifts are 24, 16, 8 and 0, so
// 13 becomes 00 00 00 0d on any machine.
QByteArray bigEndian(quint32 value) {
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(value >> (24 - 8 * i));
    return bytes;
}

// The length counts the data alone, while the checksum covers type and data. For IHDR with its 13
// bytes of data the length is 13 and the sum runs over 17 bytes.
QByteArray pngChunk(const char* type, const QByteArray& data) {
    const QByteArray body = QByteArray(type) + data;
    return bigEndian(static_cast<quint32>(data.size())) + body + bigEndian(crc32(body));
}

// A well-formed PNG that claims a width and height of zero.
QByteArray zeroSizePng() {
    // Width and height take 8 bytes, these five complete the 13 that IHDR must have. The explicit
    // length is needed because the literal contains zero bytes, where the constructor would
    // otherwise stop.
    const QByteArray header = bigEndian(0) + bigEndian(0) + QByteArray("\x08\x00\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n") + pngChunk("IHDR", header) +
           pngChunk("IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) +
           pngChunk("IEND", {});
}

// The name depends on folder and format alone, so a second call with the same two writes the same
// path again. A failed save is recorded as a test failure, but the path is still returned.
QString savedTwoLines(const QString& folder, const QString& format = QStringLiteral("png")) {
    const QString path = folder + QStringLiteral("/two-lines.") + format;
    EXPECT_TRUE(rendered_pictures::save(rendered_pictures::textPicture(kTwoLines), path, format));
    return path;
}

TEST(TesseractRecognizer, ReadsLinesInOrderFromEveryPictureFormat) {
    const QString folder = makeTempDir(QStringLiteral("formats"));
    // One recognizer reads all the formats in turn, so a reading must not depend on what the one
    // before it left behind.
    TesseractRecognizer recognizer;
    for (const QString& format : {QStringLiteral("png"), QStringLiteral("jpg"),
                                  QStringLiteral("tiff"), QStringLiteral("heic")}) {
        if (format == QLatin1String("heic") && !rendered_pictures::canWriteHeic()) {
            // A missing encoder fails the test instead of skipping it, so the gap in coverage is
            // visible; the loop still goes on with the remaining formats.
            ADD_FAILURE() << "libheif has no HEVC encoder here; HEIC is not covered";
            continue;
        }
        EXPECT_EQ(recognizer.recognizedText(urlOf(savedTwoLines(folder, format))), kTwoLinesText)
            << format.toStdString();
    }

    // Transparent parts are read as white, not black.
    const QString transparent = folder + QStringLiteral("/transparent.png");
    ASSERT_TRUE(rendered_pictures::save(
        rendered_pictures::textPicture(kTwoLines, QSize(900, 260), 40, true), transparent,
        QStringLiteral("png")));
    EXPECT_EQ(recognizer.recognizedText(urlOf(transparent)), kTwoLinesText);
}

TEST(TesseractRecognizer, BlankPictureAndEmptyFileGiveTheEmptyText) {
    const QString folder = makeTempDir(QStringLiteral("blank"));
    // The short wait limits the time spent on the empty file, which never becomes complete.
    TesseractRecognizer recognizer(TesseractRecognizer::Options{300ms});

    const QString blank = folder + QStringLiteral("/blank.png");
    ASSERT_TRUE(rendered_pictures::save(rendered_pictures::textPicture({}, QSize(1280, 800)), blank,
                                        QStringLiteral("png")));
    // An empty and a null QString compare equal, so this asks for no text, not for a null string.
    EXPECT_EQ(recognizer.recognizedText(urlOf(blank)), QString());

    const QString empty = folder + QStringLiteral("/empty.png");
    ASSERT_TRUE(writeFile(empty, {}));
    // The empty file is read twice: here on the test's thread, which does not wait, and then on a
    // worker, which does. Both have to end in the same empty text.
    EXPECT_EQ(recognizer.recognizedText(urlOf(empty)), QString());
    EXPECT_EQ(recognizeOnWorker(recognizer, empty), QString());
}

TEST(TesseractRecognizer, UnusualPicturesGiveAResultWithoutHarm) {
    const QString folder = makeTempDir(QStringLiteral("unusual"));
    const QString complete = savedTwoLines(folder);
    // Supplies the bytes for the truncated copy; the complete file itself stays untouched for the
    // last check of the test.
    const QByteArray whole = readFile(complete);

    const QString zeroSize = folder + QStringLiteral("/zero.png");
    ASSERT_TRUE(writeFile(zeroSize, zeroSizePng()));
    const QString onePixel = folder + QStringLiteral("/one.png");
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.fill(Qt::white);
    ASSERT_TRUE(pixel.save(onePixel));
    const QString huge = folder + QStringLiteral("/huge.png");
    {
        // 1 bit per pixel keeps the test's own copy at 50 MB; decoded it would be 1.6 GB.
        QImage mono(20000, 20000, QImage::Format_Mono);
        // QImage reports a failed allocation as a null image. Stopping here keeps a lack of memory
        // from looking like a recognizer failure.
        ASSERT_FALSE(mono.isNull());
        mono.fill(1);
        ASSERT_TRUE(mono.save(huge));
    }
    const QString truncated = folder + QStringLiteral("/truncated.png");
    ASSERT_TRUE(writeFile(truncated, whole.left(whole.size() / 2)));
    const QString truncatedJpeg = folder + QStringLiteral("/truncated.jpg");
    // Saved as two-lines.jpg beside two-lines.png, so the complete PNG is not overwritten.
    const QByteArray jpeg = readFile(savedTwoLines(folder, QStringLiteral("jpg")));
    ASSERT_TRUE(writeFile(truncatedJpeg, jpeg.left(jpeg.size() / 2)));
    QStringList truncatedOthers;
    for (const QString& format : {QStringLiteral("tiff"), QStringLiteral("heic")}) {
        // Skipped quietly, since the test of the formats already reports a missing encoder.
        if (format == QLatin1String("heic") && !rendered_pictures::canWriteHeic()) continue;
        const QByteArray bytes = readFile(savedTwoLines(folder, format));
        truncatedOthers.append(folder + QStringLiteral("/truncated.") + format);
        ASSERT_TRUE(writeFile(truncatedOthers.last(), bytes.left(bytes.size() / 2)));
    }
    const QString random = folder + QStringLiteral("/random.png");
    QByteArray noise(64 * 1024, '\0');
    // The fixed seed gives the same bytes on every run. fillRange counts 32-bit words, hence 65536
    // / 4 = 16384 of them.
    QRandomGenerator(42).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    ASSERT_TRUE(writeFile(random, noise));
    const QString directory = folder + QStringLiteral("/folder.png");
    // A directory whose name ends like a picture's: it exists, but has no bytes to read.
    QDir().mkpath(directory);

    // One recognizer takes all the paths, so that damage done by one picture would show in those
    // after it and in the final reading. The 300 ms apply to each path that looks incomplete, so a
    // long limit would add up over the list.
    TesseractRecognizer recognizer(TesseractRecognizer::Options{300ms});
    const QStringList paths =
        QStringList{zeroSize,      onePixel, huge,      truncated,
                    truncatedJpeg, random,   directory, folder + QStringLiteral("/missing.png")} +
        truncatedOthers;
    for (const QString& path : paths) {
        EXPECT_EQ(recognizeOnWorker(recognizer, path), QString()) << path.toStdString();
    }
    // A URL that is not a local file gives the empty text as well.
    EXPECT_EQ(recognizer.recognizedText(QUrl(QStringLiteral("https://example.com/a.png"))),
              QString());
    // The engine is still fine afterwards.
    EXPECT_EQ(recognizeOnWorker(recognizer, complete), kTwoLinesText);
}

TEST(TesseractRecognizer, WaitsForAFileThatIsStillBeingWritten) {
    const QString folder = makeTempDir(QStringLiteral("writing"));
    const QByteArray whole = readFile(savedTwoLines(folder));
    const QString path = folder + QStringLiteral("/Screenshot.png");
    // Two fifths of the file, rounded down: of 1001 bytes the first 400 are written now. The
    // append below uses the same expression, so no byte is lost or doubled.
    ASSERT_TRUE(writeFile(path, whole.left(whole.size() * 2 / 5)));

    // Default options here: the wait has to outlast the 300 ms pause before the rest is written.
    // The recognizer is declared before the pool, whose destructor waits for running tasks, so it
    // outlives the reading even when an assertion leaves the test early.
    TesseractRecognizer recognizer;
    QThreadPool pool;
    QFuture<QString> text =
        QtConcurrent::run(&pool, [&] { return recognizer.recognizedText(urlOf(path)); });
    QThread::msleep(300);
    // A recognizer that gave up on the partial file at once would be finished by now.
    EXPECT_FALSE(text.isFinished());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(whole.mid(whole.size() * 2 / 5));
    // Closing flushes what QFile has buffered. It must come before result(), which blocks this
    // thread until the reading ends.
    file.close();
    EXPECT_EQ(text.result(), kTwoLinesText);
}

TEST(TesseractRecognizer, EnginesOnSeveralThreadsAtOnce) {
    const QString folder = makeTempDir(QStringLiteral("threads"));
    const QString first = savedTwoLines(folder);
    const QString second = folder + QStringLiteral("/second.png");
    ASSERT_TRUE(rendered_pictures::save(
        rendered_pictures::textPicture({QStringLiteral("Invoice Number 4711")}), second,
        QStringLiteral("png")));

    TesseractRecognizer recognizer;
    QThreadPool pool;
    // Six readings on at most three threads: several run at once, and threads are used again for
    // later ones.
    pool.setMaxThreadCount(3);
    QList<QFuture<QString>> results;
    for (int i = 0; i < 6; ++i) {
        // Even numbers read the first picture, odd ones the second, so neighbouring tasks expect
        // different texts and a mix-up between threads shows.
        const QString path = i % 2 ? second : first;
        // The path is captured by value because the variable ends with each pass of the loop,
        // possibly before the task starts.
        results.append(QtConcurrent::run(&pool, [&recognizer, path] {
            return recognizer.recognizedText(QUrl::fromLocalFile(path));
        }));
    }
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(results[i].result(),
                  i % 2 ? QStringLiteral("Invoice Number 4711") : kTwoLinesText);
    }
}

// The models come from the recognizer's options; a thread's engine follows them.
TEST(TesseractRecognizer, ReadsWithTheModelsItIsGiven) {
    const QString path = makeTempDir(QStringLiteral("languages")) + QStringLiteral("/german.png");
    ASSERT_TRUE(rendered_pictures::save(
        rendered_pictures::textPicture({QStringLiteral("Straßenverkehrsamt Öffnungszeiten"),
                                        QStringLiteral("Gebühren für Führerscheine")},
                                       QSize(1280, 260)),
        path, QStringLiteral("png")));
    // Makes a new recognizer for each call but stays on the test's thread, so successive calls
    // with other languages show whether that thread's engine is switched. The order of the calls
    // below therefore matters.
    const auto read = [&](const char* languages) {
        TesseractRecognizer::Options options;
        options.languages = QString::fromLatin1(languages);
        return TesseractRecognizer(options).recognizedText(urlOf(path));
    };
    const QString german =
        QStringLiteral("Straßenverkehrsamt Öffnungszeiten Gebühren für Führerscheine");

    const QString english = read("eng");
    // The English models must read the German text differently, or the comparisons that follow
    // would prove nothing; they must also read something, since the fallback checks compare with
    // this text.
    EXPECT_NE(english, german);
    EXPECT_FALSE(english.isEmpty());
    EXPECT_EQ(read("deu+eng"), german);
    EXPECT_EQ(read("eng"), english) << "the thread's engine went back to English";

    // A name that would be a path is never handed to Tesseract, and a model that does not
    // load reads as English rather than not at all.
    clearLog();
    EXPECT_EQ(read("../../../tmp/deu"), english);
    EXPECT_EQ(read("zzz"), english);
    // The whole log is compared: one entry for zzz, and none for the name that looks like a path,
    // which was turned away before any loading.
    EXPECT_EQ(logMessages(), QStringList{QStringLiteral("recognition models failed to load zzz")});
}

TEST(TesseractRecognizer, NamesARenderedScreenshotEndToEnd) {
    const QString folder = makeTempDir(QStringLiteral("end-to-end"));
    const QString path = folder + QStringLiteral("/Screenshot 2024-03-15 at 14.25.30.png");
    ASSERT_TRUE(rendered_pictures::save(
        rendered_pictures::textPicture(
            {QStringLiteral("Quarterly Revenue Report Q3 2024"), QStringLiteral("Region North")},
            QSize(1280, 400)),
        path, QStringLiteral("png")));

    const ScreenshotNamer namer(std::make_shared<TesseractRecognizer>());
    const auto pool = ScreenshotNamer::makeNamingPool();
    // The name is made of the application, the first three words of the text and the file's own
    // extension; "Q3 2024" and the second line do not appear in it. result() is called within the
    // same expression, so the pool is still there while the work runs.
    EXPECT_EQ(namer.suggestFilenameAsync(urlOf(path), QStringLiteral("Google Chrome"), pool.get())
                  .result(),
              QStringLiteral("chrome-quarterly-revenue-report.png"));
}

// Quitting cancels: a reading in progress ends with the empty text rather than its lines, and
// every later reading gives the empty text at once.
TEST(TesseractRecognizer, CancelAllEndsReadingsWithTheEmptyText) {
    const QString folder = makeTempDir(QStringLiteral("cancel"));
    const QString page = folder + QStringLiteral("/page.png");
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines.append(QStringLiteral("Line %1 of a long page of ordinary words to read").arg(i));
    ASSERT_TRUE(rendered_pictures::save(
        rendered_pictures::textPicture(lines, QSize(2880, 1800), 26), page, QStringLiteral("png")));

    TesseractRecognizer recognizer;
    QThreadPool pool;
    // Told of each line as it is read, and never enough: the whole page unless cancelled.
    QSemaphore linesRead;
    // The callback signals each line and returns false, which asks the recognizer to read on.
    // Without a cancellation the result would be the text of the page.
    QFuture<QString> reading = QtConcurrent::run(&pool, [&] {
        return recognizer.recognizedText(urlOf(page), [&](const QString&) {
            linesRead.release();
            return false;
        });
    });
    // Waits up to 30 seconds for the first line, so that cancelAll meets a reading in progress and
    // not one that has yet to start.
    ASSERT_TRUE(linesRead.tryAcquire(1, 30000)) << "no line was read";
    recognizer.cancelAll();
    // At least one line had been read by now; it is dropped, not returned as a partial text.
    EXPECT_EQ(reading.result(), QString());
    // The cancellation lasts: the same recognizer gives nothing for a picture it could otherwise
    // read.
    EXPECT_EQ(recognizer.recognizedText(urlOf(savedTwoLines(folder))), QString());
    // Other recognizers are not affected.
    EXPECT_EQ(TesseractRecognizer().recognizedText(urlOf(savedTwoLines(folder))), kTwoLinesText);
}

}  // namespace
