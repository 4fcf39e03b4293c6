#include "folder/ScreenshotWatcher.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QThread>

#include "host/Clock.h"
#include "host/DirectoryEvents.h"
#include "support/TestPictures.h"
#include "support/TestSupport.h"

namespace {

using namespace std::chrono_literals;
namespace ts = testing_support;

QSet<QUrl> asSet(const QList<QUrl>& urls) {
    return QSet<QUrl>(urls.begin(), urls.end());
}

// Every case runs twice: with the folder's events trusted (a scan re-reads only what they name)
// and with every scan listing the whole folder, as on NFS, SMB or FUSE.
class ScreenshotWatcherTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        host::DirectoryEvents::setDistrustAllForTesting(!GetParam());
        ts::clearLog();
        folder = ts::makeTempDir(QStringLiteral("shots"));
    }

    void TearDown() override {
        watcher.reset();
        host::DirectoryEvents::setDistrustAllForTesting(false);
    }

    QString path(const QString& name, const QString& in = {}) const {
        return (in.isEmpty() ? folder : in) + QLatin1Char('/') + name;
    }
    QUrl url(const QString& name, const QString& in = {}) const {
        return QUrl::fromLocalFile(path(name, in));
    }

    // Saved as screenshot tools do: written under a hidden name, dated, then renamed in.
    void save(const QString& name, std::optional<std::chrono::seconds> age = {},
              const QString& in = {}) {
        const QString temporary = path(QStringLiteral(".incoming-") + name, in);
        ASSERT_TRUE(ts::writeFile(temporary, QByteArrayLiteral("pixels")));
        if (age) {
            ASSERT_TRUE(ts::setModificationTime(temporary, host::now().addSecs(-age->count())));
        }
        ASSERT_TRUE(QFile::rename(temporary, path(name, in)));
    }

    void touch(const QString& name, const QString& in = {}) {
        ASSERT_TRUE(ts::setModificationTime(path(name, in), host::now()));
    }

    void startWatching(const QString& watched = {}, ScreenshotWatcher::NameFilter countsName = {}) {
        watcher = std::make_unique<ScreenshotWatcher>(
            QUrl::fromLocalFile(watched.isEmpty() ? folder : watched),
            [this](QUrl file) {
                if (QThread::currentThread() != QCoreApplication::instance()->thread())
                    offGuiThread = true;
                reported.append(file);
                if (onReport) onReport();
            },
            std::move(countsName));
        watcher->start();
    }

    bool waitForReports(qsizetype count) {
        return ts::waitUntil([&] { return reported.size() >= count; }, 3s);
    }

    // Past the last re-scan of an event burst, and several timer ticks.
    static void settle() { ts::processEventsFor(450ms); }

    QString folder;
    std::unique_ptr<ScreenshotWatcher> watcher;
    QList<QUrl> reported;
    std::function<void()> onReport;
    bool offGuiThread = false;
};

TEST_P(ScreenshotWatcherTest, ReportsANewFileOnceOnTheGuiThread) {
    startWatching();
    EXPECT_EQ(ts::logMessages(), QStringList{QStringLiteral("watcher start")});

    save(QStringLiteral("Screenshot 1.png"));
    ASSERT_TRUE(waitForReports(1));
    // More writes and date changes: events, re-scans and ticks all see the file again.
    ASSERT_TRUE(ts::writeFile(path(QStringLiteral("Screenshot 1.png")), "more pixels"));
    settle();
    touch(QStringLiteral("Screenshot 1.png"));
    settle();

    EXPECT_EQ(reported, QList<QUrl>{url(QStringLiteral("Screenshot 1.png"))});
    EXPECT_FALSE(offGuiThread);
}

TEST_P(ScreenshotWatcherTest, FilesFromBeforeStartCountOnlyWhenModifiedAfterIt) {
    save(QStringLiteral("old.png"), 3600s);
    save(QStringLiteral("earlier.png"), 60s);  // in the window, before the grace
    save(QStringLiteral("grace.png"), 1s);     // in the grace: known from the first listing
    startWatching();
    settle();
    EXPECT_TRUE(reported.isEmpty());

    // Known files stay known while they stay in the window.
    touch(QStringLiteral("grace.png"));
    settle();
    EXPECT_TRUE(reported.isEmpty());

    touch(QStringLiteral("earlier.png"));
    touch(QStringLiteral("old.png"));
    ASSERT_TRUE(waitForReports(2));
    settle();
    EXPECT_EQ(asSet(reported),
              (QSet<QUrl>{url(QStringLiteral("earlier.png")), url(QStringLiteral("old.png"))}));
}

TEST_P(ScreenshotWatcherTest, DatesDecideForFilesArrivingAfterStart) {
    startWatching();
    save(QStringLiteral("copied-old.png"), 300s);  // outside the window
    save(QStringLiteral("too-early.png"), 5s);     // before start less the grace
    save(QStringLiteral("just-before.png"), 1s);   // within the grace, arriving late
    ASSERT_TRUE(waitForReports(1));
    settle();
    EXPECT_EQ(reported, QList<QUrl>{url(QStringLiteral("just-before.png"))});
}

TEST_P(ScreenshotWatcherTest, KeepsOnlyVisiblePictureExtensions) {
    startWatching();
    const QStringList pictures{QStringLiteral("A.PNG"), QStringLiteral("b.Heic"),
                               QStringLiteral("c.jpg"), QStringLiteral("d.JPEG"),
                               QStringLiteral("e.tiff")};
    const QStringList others{QStringLiteral("f.tif"),     QStringLiteral("g.gif"),
                             QStringLiteral("notes"),     QStringLiteral("png"),
                             QStringLiteral("h.png.txt"), QStringLiteral("i.png.")};
    for (const QString& name : pictures + others) save(name);
    ASSERT_TRUE(ts::writeFile(path(QStringLiteral(".hidden.png")), "pixels"));
    // Named like pictures but not files: never ours to rename or read.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("folder.png"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe.png"))).constData(), 0600), 0);
    ASSERT_TRUE(waitForReports(pictures.size()));
    settle();

    QSet<QUrl> expected;
    for (const QString& name : pictures) expected.insert(url(name));
    EXPECT_EQ(reported.size(), pictures.size());
    EXPECT_EQ(asSet(reported), expected);
}

TEST_P(ScreenshotWatcherTest, ANameFilterDecidesWhichPicturesCount) {
    const auto shotsOnly = [](std::string_view name) { return name.starts_with("Shot "); };
    // Known at start only if its name counts: a photo changed later is still not reported.
    save(QStringLiteral("holiday.png"), 1s);
    startWatching({}, shotsOnly);
    EXPECT_TRUE(
        ScreenshotWatcher::screenshotFiles(QUrl::fromLocalFile(folder), shotsOnly).isEmpty());
    save(QStringLiteral("IMG_1234.jpg"));
    save(QStringLiteral("Shot 1.png"));
    save(QStringLiteral("Shot 2.txt"));  // still only pictures
    touch(QStringLiteral("holiday.png"));
    ASSERT_TRUE(waitForReports(1));
    settle();
    EXPECT_EQ(reported, QList<QUrl>{url(QStringLiteral("Shot 1.png"))});
}

TEST_P(ScreenshotWatcherTest, ReportsOneScanInCodePointOrderOnceTheFolderAppears) {
    // The folder appears whole (a rename), so one scan finds every file at once.
    const QString watched = folder + QStringLiteral("/Screenshots");
    const QString staging = ts::makeTempDir(QStringLiteral("staging"));
    startWatching(watched);
    settle();
    EXPECT_TRUE(reported.isEmpty());

    const QStringList expected{
        QStringLiteral("Screenshot 10.png"),
        QStringLiteral("Screenshot 9.png"),
        QStringLiteral("Screenshot A.png"),
        QStringLiteral("Screenshot B.png"),
        QStringLiteral("Screenshot a.png"),
        QStringLiteral("Screenshot \uFF21.png"),
        QString::fromUtf8("Screenshot \xF0\x9F\x98\x80.png"),  // beyond the 16-bit range
    };
    for (qsizetype i = expected.size() - 1; i >= 0; --i) save(expected[i], {}, staging);
    ASSERT_TRUE(QDir().rename(staging, watched));
    ASSERT_TRUE(waitForReports(expected.size()));
    settle();

    QStringList names;
    for (const QUrl& file : reported) names.append(file.fileName());
    EXPECT_EQ(names, expected);
    EXPECT_EQ(reported.first(), url(expected.first(), watched));
}

TEST_P(ScreenshotWatcherTest, MissingFolderIsQuietUntilItExists) {
    // Two levels not made yet, as a tool's folder before its first save.
    const QString watched = folder + QStringLiteral("/later/shots");
    startWatching(watched);
    settle();
    // Waiting in the folder above, it rests as a watched folder does; distrusted, it polls.
    const quint64 idleStart = watcher->scanCount();
    ts::processEventsFor(1000ms);
    const quint64 idle = watcher->scanCount() - idleStart;
    if (GetParam())
        EXPECT_LE(idle, 2u);
    else
        EXPECT_GE(idle, 5u);
    // Unrelated changes above it are no reason to look.
    save(QStringLiteral("beside.png"), {}, folder);
    ts::processEventsFor(300ms);
    if (GetParam()) {
        EXPECT_LE(watcher->scanCount() - idleStart - idle, 2u);
    }

    ASSERT_TRUE(QDir().mkdir(folder + QStringLiteral("/later")));
    ts::processEventsFor(50ms);
    ASSERT_TRUE(QDir().mkdir(watched));
    save(QStringLiteral("first.png"), {}, watched);
    ASSERT_TRUE(waitForReports(1));
    EXPECT_EQ(reported, QList<QUrl>{url(QStringLiteral("first.png"), watched)});
    save(QStringLiteral("second.png"), {}, watched);
    ASSERT_TRUE(waitForReports(2));
    EXPECT_EQ(ts::logMessages(), QStringList{QStringLiteral("watcher start")});
}

TEST_P(ScreenshotWatcherTest, IgnoredFilesAreNeverReported) {
    // Before any scan, in an unstandardised form.
    startWatching();
    watcher->ignore(QUrl::fromLocalFile(folder + QStringLiteral("/./sub/../kept.png")));
    ts::processEventsFor(50ms);  // ignore is asynchronous by contract
    save(QStringLiteral("kept.png"));
    save(QStringLiteral("Screenshot.png"));
    ASSERT_TRUE(waitForReports(1));
    touch(QStringLiteral("kept.png"));
    settle();
    EXPECT_EQ(reported, QList<QUrl>{url(QStringLiteral("Screenshot.png"))});

    // The application's own rename: ignored under its new name, then renamed once more
    // without that.
    watcher->ignore(url(QStringLiteral("named.png")));
    ts::processEventsFor(50ms);
    ASSERT_TRUE(
        QFile::rename(path(QStringLiteral("Screenshot.png")), path(QStringLiteral("named.png"))));
    settle();
    ASSERT_TRUE(
        QFile::rename(path(QStringLiteral("named.png")), path(QStringLiteral("other.png"))));
    ASSERT_TRUE(waitForReports(2));
    settle();
    EXPECT_EQ(reported, (QList<QUrl>{url(QStringLiteral("Screenshot.png")),
                                     url(QStringLiteral("other.png"))}));
}

TEST_P(ScreenshotWatcherTest, IgnoreBeforeStartHoldsForGood) {
    watcher = std::make_unique<ScreenshotWatcher>(QUrl::fromLocalFile(folder),
                                                  [this](QUrl file) { reported.append(file); });
    watcher->ignore(url(QStringLiteral("mine.png")));
    watcher->start();
    save(QStringLiteral("mine.png"));
    settle();
    touch(QStringLiteral("mine.png"));
    settle();
    EXPECT_TRUE(reported.isEmpty());
}

TEST_P(ScreenshotWatcherTest, ReportsAgainOnceTheFileLeftTheWindow) {
    std::atomic<qint64> offsetMsecs{0};
    host::ScopedClock clock(
        [&offsetMsecs] { return QDateTime::currentDateTime().addMSecs(offsetMsecs.load()); });
    startWatching();
    save(QStringLiteral("again.png"));
    ASSERT_TRUE(waitForReports(1));

    offsetMsecs = 200 * 1000;  // 200 s later the file has left the window and is forgotten
    settle();
    EXPECT_EQ(reported.size(), 1);
    touch(QStringLiteral("again.png"));
    ASSERT_TRUE(waitForReports(2));
    settle();
    EXPECT_EQ(reported,
              (QList<QUrl>{url(QStringLiteral("again.png")), url(QStringLiteral("again.png"))}));
    watcher.reset();  // before the clock goes
}

TEST_P(ScreenshotWatcherTest, SeesChangesMadeThroughOtherLinks) {
    const QString elsewhere = ts::makeTempDir(QStringLiteral("elsewhere"));
    save(QStringLiteral("original.png"), 3600s, elsewhere);
    save(QStringLiteral("target.png"), 3600s, elsewhere);
    ASSERT_TRUE(QFile::link(path(QStringLiteral("target.png"), elsewhere),
                            path(QStringLiteral("alias.png"))));
    std::error_code error;
    std::filesystem::create_hard_link(
        QFile::encodeName(path(QStringLiteral("original.png"), elsewhere)).toStdString(),
        QFile::encodeName(path(QStringLiteral("linked.png"))).toStdString(), error);
    ASSERT_FALSE(error);
    startWatching();
    settle();
    EXPECT_TRUE(reported.isEmpty());

    // No event reaches the watched folder for these.
    touch(QStringLiteral("original.png"), elsewhere);
    touch(QStringLiteral("target.png"), elsewhere);
    ASSERT_TRUE(waitForReports(2));
    EXPECT_EQ(asSet(reported),
              (QSet<QUrl>{url(QStringLiteral("alias.png")), url(QStringLiteral("linked.png"))}));
}

TEST_P(ScreenshotWatcherTest, FollowsThePathWhenTheFolderIsReplaced) {
    // The parent moves away: the watched folder itself hears nothing of it.
    const QString parent = ts::makeTempDir(QStringLiteral("parent"));
    const QString watched = parent + QStringLiteral("/Screenshots");
    const QString moved = parent + QStringLiteral("-moved/Screenshots");
    ASSERT_TRUE(QDir().mkdir(watched));
    startWatching(watched);
    settle();
    ASSERT_TRUE(QDir().rename(parent, parent + QStringLiteral("-moved")));
    ASSERT_TRUE(QDir().mkpath(watched));
    save(QStringLiteral("stale.png"), {}, moved);
    save(QStringLiteral("fresh.png"), {}, watched);
    ASSERT_TRUE(waitForReports(1));
    settle();
    EXPECT_EQ(reported, QList<QUrl>{url(QStringLiteral("fresh.png"), watched)});
}

TEST_P(ScreenshotWatcherTest, AFileBeingWrittenBesideTheShotsStartsNoStormOfScans) {
    startWatching();
    settle();
    // Another program appends to its log in the folder every millisecond for a second.
    std::atomic<bool> writing{true};
    std::thread writer([&] {
        const QByteArray log = QFile::encodeName(path(QStringLiteral("download.part")));
        while (writing) {
            const int fd = ::open(log.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
            if (fd >= 0) {
                if (::write(fd, "line\n", 5) != 5) break;
                ::close(fd);
            }
            std::this_thread::sleep_for(1ms);
        }
    });
    const quint64 before = watcher->scanCount();
    ts::processEventsFor(500ms);
    save(QStringLiteral("Screenshot during.png"));  // still found while the log grows
    ts::processEventsFor(500ms);
    const quint64 during = watcher->scanCount() - before;
    writing = false;
    writer.join();
    ASSERT_TRUE(waitForReports(1));

    settle();
    const quint64 quietStart = watcher->scanCount();
    ts::processEventsFor(500ms);
    const quint64 quiet = watcher->scanCount() - quietStart;
    // Ten ticks a second and one burst per entry change; a storm ran into the thousands.
    EXPECT_LT(during, 40u);
    EXPECT_LT(quiet, 12u);
    EXPECT_EQ(reported, QList<QUrl>{url(QStringLiteral("Screenshot during.png"))});
}

TEST_P(ScreenshotWatcherTest, PollsOnlyWhereTheEventsMayMissAChange) {
    const bool eventsTrusted = GetParam();
    startWatching();
    settle();
    const quint64 idleStart = watcher->scanCount();
    ts::processEventsFor(1000ms);
    const quint64 idle = watcher->scanCount() - idleStart;
    // Resting, only the guard's tick; else the 0.1 s polling goes on.
    if (eventsTrusted)
        EXPECT_LE(idle, 2u);
    else
        EXPECT_GE(idle, 5u);

    // A rested watcher still hears a saved shot, and a picture dated anew in place.
    save(QStringLiteral("after rest.png"));
    ASSERT_TRUE(waitForReports(1));
    save(QStringLiteral("old.png"), 3600s);
    settle();
    touch(QStringLiteral("old.png"));
    ASSERT_TRUE(waitForReports(2));
    settle();
    EXPECT_EQ(reported,
              (QList<QUrl>{url(QStringLiteral("after rest.png")), url(QStringLiteral("old.png"))}));
}

// Writes `bytes` at `path` in `pieces` equal pieces, `pause` apart: reopening the path for
// each piece as a shell's >> does, or through one descriptor held open to the end.
std::thread writeInPieces(const QString& path, QByteArray bytes, int pieces,
                          std::chrono::milliseconds pause, bool reopen) {
    return std::thread([native = QFile::encodeName(path), bytes, pieces, pause, reopen] {
        const auto open = [&] {
            return ::open(native.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        };
        int fd = reopen ? -1 : open();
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

TEST_P(ScreenshotWatcherTest, APictureWrittenInPiecesIsReportedOnceWhole) {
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
    onReport = [&] { seen.insert(reported.last(), ts::readFile(reported.last().toLocalFile())); };
    startWatching();
    std::vector<std::thread> threads;
    for (const auto& w : writers) {
        const QString name = QString::fromUtf8(w.name);
        whole.insert(url(name), ts::noisePicture(w.format));
        threads.push_back(
            writeInPieces(path(name), whole.value(url(name)), w.pieces, w.pause, w.reopen));
    }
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
    EXPECT_FALSE(ts::logMessages().join(QLatin1Char(' ')).contains(QStringLiteral("incomplete")));
}

TEST_P(ScreenshotWatcherTest, AnIncompletePictureIsLeftLoggedAndTakenUpAgain) {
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
    ASSERT_EQ(rest.write(png.mid(png.size() / 2)), png.size() - png.size() / 2);
    rest.close();
    ::close(held);
    ASSERT_TRUE(waitForReports(2));
    settle();
    EXPECT_EQ(asSet(reported),
              (QSet<QUrl>{url(QStringLiteral("cut.png")), url(QStringLiteral("open.tiff"))}));
    EXPECT_EQ(reported.size(), 2);
}

TEST_P(ScreenshotWatcherTest, NothingIsReportedAfterStop) {
    startWatching();
    watcher->stop();
    settle();
    save(QStringLiteral("after-stop.png"));
    settle();
    EXPECT_TRUE(reported.isEmpty());
}

TEST_P(ScreenshotWatcherTest, ReportsAlreadyPostedDieWithTheWatcher) {
    std::atomic<bool> seen{false};
    startWatching({}, [&seen](std::string_view name) {
        if (name == "posted.png") seen = true;
        return true;
    });
    save(QStringLiteral("posted.png"));
    // The GUI thread does not run while the watcher's thread finds the file and posts it:
    // once a scan has seen the name, the next scan to start means that one has posted.
    const auto pollWithoutEvents = [](const std::function<bool()>& done) {
        for (auto deadline = std::chrono::steady_clock::now() + 10s;
             !done() && std::chrono::steady_clock::now() < deadline;)
            std::this_thread::sleep_for(1ms);
        return done();
    };
    ASSERT_TRUE(pollWithoutEvents([&] { return seen.load(); }));
    const quint64 scanThatSawIt = watcher->scanCount();
    ASSERT_TRUE(pollWithoutEvents([&] { return watcher->scanCount() > scanThatSawIt; }));
    watcher.reset();
    settle();
    EXPECT_TRUE(reported.isEmpty());
}

TEST_P(ScreenshotWatcherTest, CallbackMayDestroyTheWatcher) {
    const QString watched = folder + QStringLiteral("/Screenshots");
    const QString staging = ts::makeTempDir(QStringLiteral("staging"));
    save(QStringLiteral("one.png"), {}, staging);
    save(QStringLiteral("two.png"), {}, staging);
    startWatching(watched);
    onReport = [this] { watcher.reset(); };
    ASSERT_TRUE(QDir().rename(staging, watched));
    ASSERT_TRUE(waitForReports(1));
    settle();
    EXPECT_EQ(reported, QList<QUrl>{url(QStringLiteral("one.png"), watched)});
}

TEST_P(ScreenshotWatcherTest, DestroyingWhileScansRunIsSafe) {
    // A folder large enough that a full listing takes a while.
    for (int i = 0; i < 3000; ++i) {
        const QString name = QStringLiteral("entry-%1.%2").arg(i).arg(i % 2 ? "png" : "txt");
        ASSERT_TRUE(ts::writeFile(path(name), {}));
        ASSERT_TRUE(ts::setModificationTime(path(name), host::now().addSecs(-3600)));
    }
    for (int round = 0; round < 20; ++round) {
        startWatching();
        save(QStringLiteral("round-%1.png").arg(round));
        ts::processEventsFor(std::chrono::milliseconds(round * 7 % 60));
        watcher.reset();
    }
    const qsizetype before = reported.size();
    settle();
    EXPECT_EQ(reported.size(), before);
}

INSTANTIATE_TEST_SUITE_P(Events, ScreenshotWatcherTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Trusted" : "FullScans";
                         });

}  // namespace
