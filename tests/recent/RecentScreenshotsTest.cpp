/*
 * Checks the list of recent screenshots against real files in a temporary folder and against what
 * it stores in the preferences. Each test creates files with chosen ages, drives the list by
 * loading, adding, refreshing or removing, then compares the URLs in memory with the stored paths.
 * Loading trusts the stored order, while adding and refreshing merge the list with the folder,
 * newest first and at most ten. Because order depends on modification times, the ages given to the
 * files decide the expected results.
 */
#include "recent/RecentScreenshots.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include "host/Preferences.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

const QString kKey = QStringLiteral("recentScreenshots");

// Gives each test an empty stored list and a new screenshot folder. The preferences are shared by
// the whole process, so what one test stores would otherwise reach the next.
class RecentScreenshotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host::Preferences::standard().remove(kKey));
        folder = makeTempDir(QStringLiteral("shots"));
        useFolder(folder);
    }

    static void useFolder(const QString& path) { ASSERT_TRUE(setScreenshotLocation(path)); }

    // A picture in `in` (the screenshot folder by default), `age` seconds old.
    QUrl picture(const QString& name, int age, const QString& in = QString()) {
        const QString path = (in.isEmpty() ? folder : in) + QLatin1Char('/') + name;
        EXPECT_TRUE(writeFile(path, "png"));
        // Set after writing, since writing would move the time to now. A larger age means an older
        // file and a later place in the list.
        EXPECT_TRUE(setModificationTime(path, base.addSecs(-age)));
        return QUrl::fromLocalFile(path);
    }

    // Reads the preferences directly, so a test sees what was saved and not what the list holds in
    // memory.
    static std::optional<QStringList> stored() {
        return host::Preferences::standard().stringArray(kKey);
    }
    static void store(const QStringList& paths) {
        ASSERT_TRUE(host::Preferences::standard().setStringArray(kKey, paths));
    }

    QString folder;
    // Taken once per test, so two files given the same age get exactly the same time.
    const QDateTime base = QDateTime::currentDateTime().addSecs(-3600);
};

QStringList paths(const QList<QUrl>& urls) {
    QStringList list;
    for (const QUrl& url : urls) list.append(url.toLocalFile());
    return list;
}

}  // namespace

TEST_F(RecentScreenshotsTest, NothingStoredLoadsEmptyAndWritesNothing) {
    RecentScreenshots recent;
    recent.loadRecentScreenshots();
    EXPECT_TRUE(recent.recentURLs().isEmpty());
    EXPECT_FALSE(host::Preferences::standard().object(kKey));

    // A value of the wrong type under the key must also load as an empty list.
    ASSERT_TRUE(host::Preferences::standard().setString(kKey, QStringLiteral("not an array")));
    recent.loadRecentScreenshots();
    EXPECT_TRUE(recent.recentURLs().isEmpty());
}

// Loading keeps stored order and repeats, skips missing files and cleans up paths. The ten are
// counted after the skipping, so the deleted file costs no place.
TEST_F(RecentScreenshotsTest, LoadKeepsExistingFilesInOrderUpToTenWithDuplicatesAndDots) {
    QStringList storedPaths;
    for (int i = 0; i < 12; ++i)
        storedPaths.append(picture(QStringLiteral("s%1.png").arg(i), i).toLocalFile());
    storedPaths.insert(3, folder + QStringLiteral("/deleted.png"));
    storedPaths.insert(5, storedPaths[1]);  // the same file twice
    // The folder must exist, or the path through "sub/.." would not lead to a file.
    QDir().mkpath(folder + QStringLiteral("/sub"));
    // The list now reads s11 (through sub), s0, s1, s2, deleted, s3, s1, s4 and so on to s11: 15
    // entries. Loading should give s11, s0, s1, s2, s3, s1, s4, s5, s6, s7.
    storedPaths.insert(0, folder + QStringLiteral("/sub/../s11.png"));
    store(storedPaths);

    RecentScreenshots recent;
    recent.loadRecentScreenshots();
    const QStringList expected{folder + QStringLiteral("/s11.png"),
                               storedPaths[1],
                               storedPaths[2],
                               storedPaths[3],
                               storedPaths[5],
                               storedPaths[6],
                               storedPaths[7],
                               storedPaths[8],
                               storedPaths[9],
                               storedPaths[10]};
    // Guards the indexes above: each insert shifts the later entries, and the expected list leaves
    // out just number 4.
    ASSERT_EQ(storedPaths[4], folder + QStringLiteral("/deleted.png"));
    EXPECT_EQ(paths(recent.recentURLs()), expected);
    EXPECT_EQ(stored()->size(), 15) << "loading writes nothing back";

    // The next refresh sorts by date, leaves one entry per file and saves standardised paths.
    recent.refreshRecentURLsFromFolder();
    // The age equals the number in the name, so s0 is newest and s10 and s11 fall off the end.
    QStringList newest;
    for (int i = 0; i < 10; ++i) newest.append(folder + QStringLiteral("/s%1.png").arg(i));
    EXPECT_EQ(paths(recent.recentURLs()), newest);
    EXPECT_EQ(*stored(), newest);
}

TEST_F(RecentScreenshotsTest, AddRecentPutsOneEntryFirstSavesPlainPathsAndTellsTheOwner) {
    RecentScreenshots recent;
    QSignalSpy changed(&recent, &RecentScreenshots::changed);
    const QUrl older = picture(QStringLiteral("older shot.png"), 100);
    const QUrl newer = picture(QStringLiteral("newer.png"), 10);

    recent.addRecent(older);
    recent.addRecent(newer);
    // The same file spelled differently must not become a second entry, yet it still emits the
    // signal, which makes three below.
    recent.addRecent(QUrl::fromLocalFile(folder + QStringLiteral("/./newer.png")));
    EXPECT_EQ(recent.recentURLs(), (QList<QUrl>{newer, older}));
    EXPECT_EQ(*stored(), (QStringList{newer.toLocalFile(), older.toLocalFile()}));
    EXPECT_FALSE(stored()->first().startsWith(QStringLiteral("file:")));
    EXPECT_EQ(changed.count(), 3);

    // A rename: the new name comes in, the vanished old one drops out.
    const QString renamed = folder + QStringLiteral("/renamed.png");
    // Renaming keeps the modification time, so the renamed file takes the old one's second place
    // although it was added last.
    ASSERT_TRUE(QFile::rename(older.toLocalFile(), renamed));
    recent.addRecent(QUrl::fromLocalFile(renamed));
    EXPECT_EQ(paths(recent.recentURLs()), (QStringList{newer.toLocalFile(), renamed}));
}

// The folder fills places too: f0 to f4 were never in the list, but are newer than the entries it
// holds.
TEST_F(RecentScreenshotsTest, AddOnAFullListKeepsTheTenNewestOfListAndFolder) {
    RecentScreenshots recent;
    // Fifteen files; the list holds the oldest ten.
    QList<QUrl> files;
    for (int i = 0; i < 15; ++i) files.append(picture(QStringLiteral("f%1.png").arg(i), 100 + i));
    QStringList oldest;
    for (int i = 5; i < 15; ++i) oldest.append(files[i].toLocalFile());
    store(oldest);
    recent.loadRecentScreenshots();

    const QUrl fresh = picture(QStringLiteral("fresh.png"), 1);
    recent.addRecent(fresh);
    QStringList expected{fresh.toLocalFile()};
    // Ages run from 100 for f0 to 114 for f14. With the fresh file first, nine places remain, for
    // f0 to f8.
    for (int i = 0; i < 9; ++i) expected.append(files[i].toLocalFile());
    EXPECT_EQ(paths(recent.recentURLs()), expected);
    EXPECT_EQ(*stored(), expected);
}

TEST_F(RecentScreenshotsTest, RefreshKeepsOnlyFilesDirectlyInTheCurrentFolder) {
    RecentScreenshots recent;
    QDir().mkpath(folder + QStringLiteral("/sub"));
    // Newer than the file beside it, so it would come first if subfolders counted.
    const QUrl inSub = picture(QStringLiteral("nested.png"), 1, folder + QStringLiteral("/sub"));
    const QUrl here = picture(QStringLiteral("here.png"), 5);
    recent.addRecent(inSub);
    EXPECT_EQ(recent.recentURLs(), QList<QUrl>{here});

    // Another folder chosen: the former folder's files drop out.
    const QString other = makeTempDir(QStringLiteral("other"));
    const QUrl there = picture(QStringLiteral("there.png"), 50, other);
    useFolder(other);
    recent.refreshRecentURLsFromFolder();
    EXPECT_EQ(recent.recentURLs(), QList<QUrl>{there});
    EXPECT_EQ(*stored(), QStringList{there.toLocalFile()});
}

// With all three dates equal, only the first place is settled. The other two are compared as a set
// because their order is not part of the rule.
TEST_F(RecentScreenshotsTest, EqualDatesKeepListEntriesAheadOfFolderFiles) {
    const QUrl a = picture(QStringLiteral("a.png"), 30);
    const QUrl b = picture(QStringLiteral("b.png"), 30);
    const QUrl c = picture(QStringLiteral("c.png"), 30);
    store({c.toLocalFile()});
    RecentScreenshots recent;
    recent.loadRecentScreenshots();
    recent.refreshRecentURLsFromFolder();
    ASSERT_EQ(recent.recentURLs().size(), 3);
    EXPECT_EQ(recent.recentURLs().first(), c) << "the list's own entry comes first";
    EXPECT_EQ(QSet<QUrl>(recent.recentURLs().begin(), recent.recentURLs().end()),
              (QSet<QUrl>{a, b, c}));
}

TEST_F(RecentScreenshotsTest, TrashedFileStaysUntilTheNextChangeAndRemovalDropsAnEntry) {
    RecentScreenshots recent;
    const QUrl kept = picture(QStringLiteral("kept.png"), 20);
    const QUrl trashed = picture(QStringLiteral("trashed.png"), 10);
    recent.addRecent(kept);
    recent.addRecent(trashed);
    ASSERT_TRUE(QFile::remove(trashed.toLocalFile()));
    // Reading the list does not look at the disk; the missing file goes at the next refresh.
    EXPECT_EQ(recent.recentURLs(), (QList<QUrl>{trashed, kept}));
    recent.refreshRecentURLsFromFolder();
    EXPECT_EQ(recent.recentURLs(), QList<QUrl>{kept});

    // The window's removal: gone at once, saved, and the owner is told.
    const QUrl another = picture(QStringLiteral("another.png"), 5);
    recent.addRecent(another);
    const QString elsewhere = makeTempDir(QStringLiteral("trash"));
    // The file leaves the folder before the removal, so no look at the folder could bring the
    // entry back.
    ASSERT_TRUE(QFile::rename(another.toLocalFile(), elsewhere + QStringLiteral("/another.png")));
    // Created after the add, so it counts the removal's signal alone.
    QSignalSpy changed(&recent, &RecentScreenshots::changed);
    recent.removeRecent(another);
    EXPECT_EQ(recent.recentURLs(), QList<QUrl>{kept});
    EXPECT_EQ(*stored(), QStringList{kept.toLocalFile()});
    EXPECT_EQ(changed.count(), 1);
}

// A list that took its folder listing early and then heard of files through adds must match one
// that lists the folder now.
TEST_F(RecentScreenshotsTest, ScreenshotsTakenAfterTheListingGiveWhatAFreshListingGives) {
    // Ages 600 to 644 make all of these older than the shots below, and old00 the newest among
    // them.
    for (int i = 0; i < 45; ++i)
        picture(QStringLiteral("old%1.png").arg(i, 2, 10, QChar('0')), 600 + i);
    RecentScreenshots recent;
    recent.listWatchedFolders();

    // Screenshots come in and are renamed twice each, as the intake does; most are trashed
    // again, so that the old pictures must fill the list.
    for (int i = 0; i < 14; ++i) {
        const QUrl shot = picture(QStringLiteral("Screenshot %1.png").arg(i), 100 - i);
        recent.addRecent(shot);
        const QString dated = folder + QStringLiteral("/dated-%1.png").arg(i);
        const QString named = folder + QStringLiteral("/named-%1.png").arg(i);
        ASSERT_TRUE(QFile::rename(shot.toLocalFile(), dated));
        recent.addRecent(QUrl::fromLocalFile(dated));
        ASSERT_TRUE(QFile::rename(dated, named));
        recent.addRecent(QUrl::fromLocalFile(named));
        // Shots 0, 3, 6, 9 and 12 stay. The others vanish without the list being told.
        if (i % 3 != 0) QFile::remove(named);
    }
    // Thirty of the old pictures go away too; a second folder choice is followed.
    for (int i = 0; i < 30; ++i)
        QFile::remove(folder + QStringLiteral("/old%1.png").arg(i, 2, 10, QChar('0')));
    recent.refreshRecentURLsFromFolder();

    RecentScreenshots fresh;
    fresh.refreshRecentURLsFromFolder();
    EXPECT_EQ(paths(recent.recentURLs()), paths(fresh.recentURLs()));
    EXPECT_EQ(recent.recentURLs().size(), 10);
    // Five shots remain, and old30 to old44. The ten are those five and old30 to old34, so old34
    // comes last.
    EXPECT_EQ(recent.recentURLs().back().fileName(), QStringLiteral("old34.png"));

    const QString other = makeTempDir(QStringLiteral("other"));
    const QUrl there = picture(QStringLiteral("there.png"), 10, other);
    useFolder(other);
    recent.refreshRecentURLsFromFolder();
    EXPECT_EQ(paths(recent.recentURLs()), QStringList{there.toLocalFile()});
}

// Two adds fail to write but log one message. The unsaved state must be remembered, since the
// later refresh finds the same list and still has to write it.
TEST_F(RecentScreenshotsTest, AFailedWriteIsLoggedOnceAndTheNextChangeWritesAgain) {
    // A folder where the preferences file should be: nothing can be written there.
    const QString file = host::Preferences::standard().filePath();
    ASSERT_TRUE(QDir().mkpath(file));
    const QUrl older = picture(QStringLiteral("older.png"), 100);
    const QUrl newer = picture(QStringLiteral("newer.png"), 10);
    clearLog();
    RecentScreenshots recent;
    recent.addRecent(older);
    recent.addRecent(newer);
    EXPECT_EQ(recent.recentURLs(), (QList<QUrl>{newer, older}));
    EXPECT_EQ(logMessages(), QStringList{QStringLiteral("recent list write failed ") + file});

    // Once the file can be written, the list that was not stored is, without a change of
    // its own, and nothing more is logged.
    ASSERT_TRUE(QDir(file).removeRecursively());
    recent.refreshRecentURLsFromFolder();
    EXPECT_EQ(stored(), (QStringList{newer.toLocalFile(), older.toLocalFile()}));
    EXPECT_EQ(logMessages().size(), 1);
}
