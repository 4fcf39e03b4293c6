/*
 * Checks how the stored "location" preference becomes the folder in use, and how the pictures in a
 * folder are listed. The preference is written through the test helpers, by the pebblora-defaults
 * program in a child process, or by the resolver's own setter, and is then read back in this
 * process, so both sides have to agree on the stored form. A value that cannot be used leads back
 * to the default folders, while a usable one is kept even if its folder is missing. The last two
 * tests leave the preference alone and work on file dates.
 */
#include "folder/ScreenshotFolderResolver.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "host/DirectoryEntries.h"
#include "host/FileSystem.h"
#include "host/SystemTools.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// The macro has to be a string literal, because it is joined to the program name at compile time.
const QString kDefaultsTool = QStringLiteral(PEBBLORA_BIN_DIR "/pebblora-defaults");

// Runs the tool, waits at most ten seconds and returns its exit code; standard output is handed
// over only if asked for. The arguments go to the program as a list with no shell between, so
// "~/My Shots" arrives as one argument with its tilde untouched.
int defaults(const QStringList& args, QString* out = nullptr) {
    QProcess p;
    p.start(kDefaultsTool, args);
    p.waitForFinished(10000);
    if (out) *out = QString::fromUtf8(p.readAllStandardOutput());
    return p.exitCode();
}

QStringList names(const QList<QUrl>& urls) {
    QStringList result;
    for (const QUrl& u : urls) result << u.fileName();
    return result;
}

}  // namespace

// Makes the location unusable in one way after another and expects the same two folders each time,
// in the same order.
TEST(ScreenshotFolderResolver, WithoutAUsableLocationTheToolsDefaultFoldersAreWatched) {
    // The test home has no Pictures: the one shown is Pictures itself.
    const QString pictures = homeDir() + QStringLiteral("/Pictures/");
    // Inside this test the name hides the function above: it starts no program but lists the
    // watched folders' paths in the resolver's order.
    const auto defaults = [] {
        QStringList paths;
        for (const auto& w : ScreenshotFolderResolver::screenshotFolders().watched)
            paths.append(w.folder.toLocalFile());
        return paths;
    };
    const QStringList expected{pictures + QStringLiteral("Screenshots/"), pictures};
    EXPECT_EQ(ScreenshotFolderResolver::currentScreenshotFolder().toLocalFile(), pictures);
    EXPECT_EQ(defaults(), expected);
    ASSERT_TRUE(setScreenshotLocation(QString()));
    EXPECT_EQ(defaults(), expected);
    ASSERT_TRUE(screenshotPreferences().setBoolean(QStringLiteral("location"), true));
    EXPECT_EQ(defaults(), expected) << "a value of the wrong type is ignored";
    QDir().mkpath(host::preferencesDirectory());
    // Writing the file directly goes around the preferences code and replaces the whole store,
    // including the boolean set before, with text that cannot be parsed.
    writeFile(screenshotPreferences().filePath(), "{ garbage");
    EXPECT_EQ(defaults(), expected);
    EXPECT_EQ(ScreenshotFolderResolver::currentScreenshotFolder().toLocalFile(), pictures);
}

// The steps build on each other: each write replaces the location before it, and the final delete
// removes the last one.
TEST(ScreenshotFolderResolver, TheDefaultsToolSetsTheLocationTheResolverReads) {
    ASSERT_EQ(defaults({QStringLiteral("write"), QStringLiteral("com.apple.screencapture"),
                        QStringLiteral("location"), QStringLiteral("~/My Shots")}),
              0);
    EXPECT_EQ(ScreenshotFolderResolver::currentScreenshotFolder().toLocalFile(),
              homeDir() + QStringLiteral("/My Shots/"));

    ASSERT_EQ(defaults({QStringLiteral("write"), QStringLiteral("com.apple.screencapture"),
                        QStringLiteral("location"), QStringLiteral("-string"),
                        QStringLiteral("/nowhere/x")}),
              0);
    EXPECT_EQ(ScreenshotFolderResolver::currentScreenshotFolder().toLocalFile(),
              QStringLiteral("/nowhere/x/"))
        << "a folder that does not exist is returned unchanged";
    EXPECT_TRUE(ScreenshotFolderResolver::recentScreenshotFiles(
                    ScreenshotFolderResolver::currentScreenshotFolder(), 10)
                    .isEmpty());

    QString out;
    ASSERT_EQ(defaults({QStringLiteral("read"), QStringLiteral("com.apple.screencapture"),
                        QStringLiteral("location")},
                       &out),
              0);
    // The tool prints the text as stored, plus a newline. The slash at the end of "/nowhere/x/"
    // above is added by the resolver and is not part of the preference.
    EXPECT_EQ(out, QStringLiteral("/nowhere/x\n"));
    ASSERT_EQ(defaults({QStringLiteral("write"), QStringLiteral("com.apple.screencapture"),
                        QStringLiteral("show-thumbnail"), QStringLiteral("-bool"),
                        QStringLiteral("false")}),
              0);
    // Shows that -bool stored a real boolean and not the word "false".
    EXPECT_TRUE(screenshotPreferences().object(QStringLiteral("show-thumbnail"))->isBool());
    ASSERT_EQ(defaults({QStringLiteral("delete"), QStringLiteral("com.apple.screencapture"),
                        QStringLiteral("location")}),
              0);
    EXPECT_FALSE(screenshotPreferences().object(QStringLiteral("location")));
    // A missing key gives 1, which keeps it apart from the 2 for bad usage.
    EXPECT_EQ(defaults({QStringLiteral("read"), QStringLiteral("com.apple.screencapture"),
                        QStringLiteral("location")}),
              1);
}

// In turn: no arguments, an unknown verb, a write without a value, a word that is no boolean, a
// domain that would climb out of the preferences folder, and a delete without a key.
TEST(ScreenshotFolderResolver, DefaultsToolRejectsBadUsageWithExitTwo) {
    for (const QStringList& args :
         {QStringList{}, QStringList{QStringLiteral("frobnicate"), QStringLiteral("d")},
          QStringList{QStringLiteral("write"), QStringLiteral("d"), QStringLiteral("k")},
          QStringList{QStringLiteral("write"), QStringLiteral("d"), QStringLiteral("k"),
                      QStringLiteral("-bool"), QStringLiteral("maybe")},
          QStringList{QStringLiteral("read"), QStringLiteral("../../etc")},
          QStringList{QStringLiteral("delete"), QStringLiteral("d")}})
        EXPECT_EQ(defaults(args), 2) << args.join(QLatin1Char(' ')).toStdString();
    // The refused writes to domain "d" must not leave even an empty preferences file behind.
    EXPECT_FALSE(QFile::exists(host::preferencesDirectory() + QStringLiteral("/d.json")));
}

// The first command is the real defaults tool and the second a path that does not exist. The
// location must be stored all the same, and the failure only logged. The log is compared whole, so
// it is cleared first.
TEST(ScreenshotFolderResolver, SetScreenshotFolderRunsBothToolsWithThePathWhole) {
    clearLog();
    // The blanks and quotes would split or change the path if it went through a shell. The folder
    // itself is never created, as setting it does not require it to exist.
    const QString folder = makeTempDir() + QStringLiteral("/With Blanks 'and' quotes");
    host::ScopedSystemTools tools({kDefaultsTool, QStringLiteral("/nonexistent/killall")});
    ScreenshotFolderResolver::setScreenshotFolder(QUrl::fromLocalFile(folder));

    EXPECT_EQ(screenshotPreferences().string(QStringLiteral("location")), folder);
    EXPECT_EQ(logMessages(),
              (QStringList{QStringLiteral("set screenshot folder ") + folder,
                           QStringLiteral("command failed /nonexistent/killall SystemUIServer")}));
}

TEST(ScreenshotFolderResolver, RecentFilesFilterByExtensionAndSortNewestFirstStably) {
    const QString dir = makeTempDir();
    const QDateTime ten(QDate(2026, 3, 1), QTime(10, 0));
    const QDateTime five = ten.addSecs(300);
    for (const char* name : {"A.PNG", "b.Heic", "c.gif", "notes", ".d.png", "e.tif", "f.jpeg"})
        ASSERT_TRUE(writeFile(dir + QLatin1Char('/') + QString::fromLatin1(name), "x"));
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/g.png")));
    setModificationTime(dir + QStringLiteral("/A.PNG"), ten);
    setModificationTime(dir + QStringLiteral("/b.Heic"), five);
    setModificationTime(dir + QStringLiteral("/e.tif"), five);
    setModificationTime(dir + QStringLiteral("/f.jpeg"), ten.addSecs(-60));

    const QUrl folder = QUrl::fromLocalFile(dir);
    const QList<QUrl> all = ScreenshotFolderResolver::recentScreenshotFiles(folder, 100);
    ASSERT_EQ(all.size(), 4);
    // Equal dates keep the file system's listing order among themselves.
    const auto listed = host::listDirectory(dir);
    QStringList tied;
    for (const auto& e : *listed)
        if (e.name == QLatin1String("b.Heic") || e.name == QLatin1String("e.tif")) tied << e.name;
    ASSERT_EQ(tied.size(), 2);
    EXPECT_EQ(names(all),
              (QStringList{tied[0], tied[1], QStringLiteral("A.PNG"), QStringLiteral("f.jpeg")}));

    EXPECT_EQ(ScreenshotFolderResolver::recentScreenshotFiles(folder, 2).size(), 2);
    EXPECT_TRUE(ScreenshotFolderResolver::recentScreenshotFiles(folder, 0).isEmpty());
    EXPECT_TRUE(ScreenshotFolderResolver::recentScreenshotFiles(
                    QUrl::fromLocalFile(dir + QStringLiteral("/none")), 5)
                    .isEmpty());

    // The URLs come back standardised even for a folder given with "." and "..".
    const QUrl roundabout =
        QUrl::fromLocalFile(dir + QStringLiteral("/./../") + QFileInfo(dir).fileName());
    // For a folder /t/x the roundabout form is /t/x/./../x, yet the result has to start with
    // /t/x/. A limit of 1 gives the first of the two newest files, so the limit is applied after
    // sorting.
    const QList<QUrl> newest = ScreenshotFolderResolver::recentScreenshotFiles(roundabout, 1);
    ASSERT_EQ(newest.size(), 1);
    EXPECT_EQ(newest.first().toLocalFile(), dir + QLatin1Char('/') + tied[0]);
}

// A file whose date cannot be read gets a fixed date instead of an invalid one, so it can still be
// compared. That date lies before 1970, so such a file sorts behind even one dated at the epoch.
TEST(ScreenshotFolderResolver, UnreadableDatesAreTheDistantPast) {
    EXPECT_EQ(
        ScreenshotFolderResolver::modificationDate(QUrl::fromLocalFile(QStringLiteral("/no/such"))),
        ScreenshotFolderResolver::distantPast());
    EXPECT_LT(ScreenshotFolderResolver::distantPast(), QDateTime::fromSecsSinceEpoch(0));
}
