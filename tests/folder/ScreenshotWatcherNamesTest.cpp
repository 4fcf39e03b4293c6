// Which names count, and the order of the files one scan finds.
#include <sys/stat.h>

#include <chrono>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "folder/WatcherTestFixture.h"

namespace {

using namespace watcher_testing;

class WatcherNames : public WatcherTest {};

TEST_P(WatcherNames, KeepsOnlyVisiblePictureExtensions) {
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

TEST_P(WatcherNames, ANameFilterDecidesWhichPicturesCount) {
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

TEST_P(WatcherNames, ReportsOneScanInCodePointOrderOnceTheFolderAppears) {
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

INSTANTIATE_TEST_SUITE_P(Events, WatcherNames, ::testing::Values(true, false), eventsName);

}  // namespace
