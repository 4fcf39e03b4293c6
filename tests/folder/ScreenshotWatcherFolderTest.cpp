// The watched folder itself: not made yet, reached through links, replaced under its path.

#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "folder/WatcherTestFixture.h"

namespace {

using namespace watcher_testing;

class WatcherFolder : public WatcherTest {};

TEST_P(WatcherFolder, MissingFolderIsQuietUntilItExists) {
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

TEST_P(WatcherFolder, SeesChangesMadeThroughOtherLinks) {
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

TEST_P(WatcherFolder, FollowsThePathWhenTheFolderIsReplaced) {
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

INSTANTIATE_TEST_SUITE_P(Events, WatcherFolder, ::testing::Values(true, false), eventsName);

}  // namespace
