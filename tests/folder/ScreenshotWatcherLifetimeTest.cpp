// Stopping and destroying the watcher: no report after, whatever runs at that moment.

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include <QDir>

#include "folder/WatcherTestFixture.h"

namespace {

using namespace watcher_testing;

class WatcherLifetime : public WatcherTest {};

TEST_P(WatcherLifetime, NothingIsReportedAfterStop) {
    startWatching();
    watcher->stop();
    settle();
    save(QStringLiteral("after-stop.png"));
    settle();
    EXPECT_TRUE(reported.isEmpty());
}

TEST_P(WatcherLifetime, ReportsAlreadyPostedDieWithTheWatcher) {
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

TEST_P(WatcherLifetime, CallbackMayDestroyTheWatcher) {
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

TEST_P(WatcherLifetime, DestroyingWhileScansRunIsSafe) {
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

INSTANTIATE_TEST_SUITE_P(Events, WatcherLifetime, ::testing::Values(true, false), eventsName);

}  // namespace
