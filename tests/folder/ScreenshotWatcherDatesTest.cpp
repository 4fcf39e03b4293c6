// The date rules: files from before the start, the grace, the recent window.

#include <atomic>
#include <chrono>

#include <gtest/gtest.h>

#include "folder/WatcherTestFixture.h"

namespace {

using namespace watcher_testing;

class WatcherDates : public WatcherTest {};

TEST_P(WatcherDates, FilesFromBeforeStartCountOnlyWhenModifiedAfterIt) {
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

TEST_P(WatcherDates, DatesDecideForFilesArrivingAfterStart) {
    startWatching();
    save(QStringLiteral("copied-old.png"), 300s);  // outside the window
    save(QStringLiteral("too-early.png"), 5s);     // before start less the grace
    save(QStringLiteral("just-before.png"), 1s);   // within the grace, arriving late
    ASSERT_TRUE(waitForReports(1));
    settle();
    EXPECT_EQ(reported, QList<QUrl>{url(QStringLiteral("just-before.png"))});
}

TEST_P(WatcherDates, ReportsAgainOnceTheFileLeftTheWindow) {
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

INSTANTIATE_TEST_SUITE_P(Events, WatcherDates, ::testing::Values(true, false), eventsName);

}  // namespace
