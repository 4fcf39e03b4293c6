// What the watcher reports of a new file, once, on the GUI thread, and what it never reports.

#include <chrono>

#include <gtest/gtest.h>

#include <QFile>

#include "folder/WatcherTestFixture.h"

namespace {

using namespace watcher_testing;

class WatcherReports : public WatcherTest {};

TEST_P(WatcherReports, ReportsANewFileOnceOnTheGuiThread) {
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

TEST_P(WatcherReports, IgnoredFilesAreNeverReported) {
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

TEST_P(WatcherReports, IgnoreBeforeStartHoldsForGood) {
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

INSTANTIATE_TEST_SUITE_P(Events, WatcherReports, ::testing::Values(true, false), eventsName);

}  // namespace
