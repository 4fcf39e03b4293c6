// A picture is reported once it is whole, however it is written.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>

#include "folder/WatcherTestFixture.h"
#include "support/TestPictures.h"

namespace {

using namespace watcher_testing;

// Checks that a picture still being written is not reported early, and that one left unfinished is
// logged and picked up again later. Helper threads write the files piece by piece while the test's
// own thread runs the event loop, where reports arrive and gather in the fixture's list. The first
// case compares the bytes on disk at each report with the full picture. The second leaves three
// files unfinished in different ways, then completes two of them.
class WatcherCompletion : public WatcherTest {};

// Writes `bytes` at `path` in `pieces` equal pieces, `pause` apart: reopening the path for
// each piece as a shell's >> does, or through one descriptor held open to the end.
std::thread writeInPieces(const QString& path, QByteArray bytes, int pieces,
                          std::chrono::milliseconds pause, bool reopen) {
    // Everything is captured by value, because the thread goes on after this call and its
    // arguments are gone.
    return std::thread([native = QFile::encodeName(path), bytes, pieces, pause, reopen] {
        const auto open = [&] {
            return ::open(native.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        };
        int fd = reopen ? -1 : open();
        // Rounded up so that no tail is lost: 1005 bytes in 10 pieces gives 101 each, and the last
        // piece takes the remaining 96.
        const qsizetype piece = (bytes.size() + pieces - 1) / pieces;
        for (int i = 0; i < pieces; ++i) {
            if (i > 0) std::this_thread::sleep_for(pause);
            if (reopen) fd = open();
            const QByteArray part = bytes.mid(i * piece, piece);
            if (fd < 0 ||
                ::write(fd, part.constData(), static_cast<size_t>(part.size())) != part.size())
                std::abort();
            if (reopen) ::close(fd);
        }
        if (!reopen) ::close(fd);
    });
}

TEST_P(WatcherCompletion, APictureWrittenInPiecesIsReportedOnceWhole) {
    const struct {
        const char* name;
        const char* format;
        int pieces;
        std::chrono::milliseconds pause;
        bool reopen;
    } writers[] = {
        {"Screenshot reopened.png", "PNG", 10, 500ms, true},
        {"Screenshot held.jpg", "JPEG", 100, 100ms, false},
        // A kind whose bytes do not tell: only closed and still for a while counts.
        {"Screenshot reopened.tiff", "TIFF", 10, 500ms, true},
        {"Screenshot held.tiff", "TIFF", 100, 100ms, false},
    };
    QHash<QUrl, QByteArray> whole;
    QHash<QUrl, QByteArray> seen;  // the bytes on disk when each report arrived
    // Relies on the new URL being in the list before this hook runs. A second report of the same
    // file would overwrite its entry here, so the counts are checked separately below.
    onReport = [&] { seen.insert(reported.last(), ts::readFile(reported.last().toLocalFile())); };
    startWatching();
    std::vector<std::thread> threads;
    for (const auto& w : writers) {
        const QString name = QString::fromUtf8(w.name);
        whole.insert(url(name), ts::noisePicture(w.format));
        threads.push_back(
            writeInPieces(path(name), whole.value(url(name)), w.pieces, w.pause, w.reopen));
    }
    // The writers run side by side, so the slowest sets the time: 99 pauses of 100 ms make about
    // 9.9 s, well within the limit.
    ASSERT_TRUE(ts::waitUntil([&] { return reported.size() >= whole.size(); }, 20s))
        << reported.size();
    for (std::thread& thread : threads) thread.join();
    settle();

    EXPECT_EQ(reported.size(), whole.size());
    for (auto it = whole.cbegin(); it != whole.cend(); ++it) {
        EXPECT_EQ(reported.count(it.key()), 1) << it.key().fileName().toStdString();
        EXPECT_TRUE(seen.value(it.key()) == it.value())
            << it.key().fileName().toStdString() << ": reported with "
            << seen.value(it.key()).size() << " of " << it.value().size() << " bytes";
    }
    // Pauses of up to 500 ms between pieces must not be taken for an abandoned file.
    EXPECT_FALSE(ts::logMessages().join(QLatin1Char(' ')).contains(QStringLiteral("incomplete")));
}

TEST_P(WatcherCompletion, AnIncompletePictureIsLeftLoggedAndTakenUpAgain) {
    const QByteArray png = ts::noisePicture("PNG");
    const QByteArray tiff = ts::noisePicture("TIFF");
    startWatching();
    ASSERT_TRUE(ts::writeFile(path(QStringLiteral("cut.png")), png.left(png.size() / 2)));
    ASSERT_TRUE(ts::writeFile(path(QStringLiteral("empty.png")), {}));
    // Written whole and still, but its writer keeps it open.
    const int held = ::open(QFile::encodeName(path(QStringLiteral("open.tiff"))).constData(),
                            O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::write(held, tiff.constData(), static_cast<size_t>(tiff.size())), tiff.size());

    // Counts messages equal to the whole text, full path included, so a repeated log line shows up
    // as 2.
    const auto left = [&](const QString& name) {
        return ts::logMessages().count(QStringLiteral("left incomplete ") + path(name));
    };
    ASSERT_TRUE(ts::waitUntil(
        [&] {
            return left(QStringLiteral("cut.png")) && left(QStringLiteral("empty.png")) &&
                   left(QStringLiteral("open.tiff"));
        },
        5s))
        << ts::logMessages().join(QLatin1Char('\n')).toStdString();
    settle();
    EXPECT_TRUE(reported.isEmpty());
    EXPECT_EQ(left(QStringLiteral("cut.png")), 1) << "logged once while it stays as it is";

    // Its writer comes back: taken up again, reported once whole.
    QFile rest(path(QStringLiteral("cut.png")));
    ASSERT_TRUE(rest.open(QIODevice::Append));
    // Both halves cut at the same offset, so an odd size also joins exactly: 101 bytes split into
    // 50 and 51.
    ASSERT_EQ(rest.write(png.mid(png.size() / 2)), png.size() - png.size() / 2);
    // Closing flushes what QFile still buffers, so the picture is whole on disk only from here.
    rest.close();
    ::close(held);
    ASSERT_TRUE(waitForReports(2));
    settle();
    // Compared as a set because the two files may finish in either order; the size check after it
    // catches duplicates the set would hide. The empty file gets no more bytes and must stay
    // unreported.
    EXPECT_EQ(asSet(reported),
              (QSet<QUrl>{url(QStringLiteral("cut.png")), url(QStringLiteral("open.tiff"))}));
    EXPECT_EQ(reported.size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Events, WatcherCompletion, ::testing::Values(true, false), eventsName);

}  // namespace
