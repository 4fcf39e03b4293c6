// When the watcher scans: resting while the events tell everything, and no storm of scans
// while another program writes beside the shots.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include <QFile>

#include "folder/WatcherTestFixture.h"

namespace {

using namespace watcher_testing;

class WatcherPolling : public WatcherTest {};

TEST_P(WatcherPolling, AFileBeingWrittenBesideTheShotsStartsNoStormOfScans) {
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

TEST_P(WatcherPolling, PollsOnlyWhereTheEventsMayMissAChange) {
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

INSTANTIATE_TEST_SUITE_P(Events, WatcherPolling, ::testing::Values(true, false), eventsName);

}  // namespace
