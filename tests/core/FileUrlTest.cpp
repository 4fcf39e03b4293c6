/*
 * Checks path handling on file URLs: normalizing, comparing, taking apart, joining and expanding a
 * leading tilde. The cases work on the text of paths, most of which need not exist on disk. The
 * split rules agree with those for file names: the last dot counts, and a leading or trailing dot
 * makes no extension.
 */
#include "core/FileUrl.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"

TEST(FileUrl, StandardizingAndComparing) {
    const QUrl a = QUrl::fromLocalFile(QStringLiteral("/home/u/Desktop/./x/../shot.png"));
    EXPECT_EQ(FileUrl::standardized(a).toLocalFile(), QStringLiteral("/home/u/Desktop/shot.png"));
    // The URL passed in still holds "./x/..", so sameFile has to normalize before it compares.
    EXPECT_TRUE(
        FileUrl::sameFile(a, QUrl::fromLocalFile(QStringLiteral("/home/u/Desktop/shot.png"))));
    // Case counts, whatever the file system below would say.
    EXPECT_FALSE(
        FileUrl::sameFile(a, QUrl::fromLocalFile(QStringLiteral("/home/u/Desktop/Shot.png"))));
}

TEST(FileUrl, ComponentsAndExtensions) {
    const struct {
        const char* path;
        const char* last;
        const char* extension;
        const char* parent;
    } cases[] = {
        {"/a/b/report.PNG", "report.PNG", "PNG", "/a/b"},
        {"/a/b/archive.tar.gz", "archive.tar.gz", "gz", "/a/b"},
        {"/a/b/notes", "notes", "", "/a/b"},
        {"/a/b/.hidden", ".hidden", "", "/a/b"},
        {"/a/b/trailing.", "trailing.", "", "/a/b"},
        {"/a/folder/", "folder", "", "/a"},
        {"/top.png", "top.png", "png", "/"},
    };
    for (const auto& c : cases) {
        const QUrl url = QUrl::fromLocalFile(QString::fromUtf8(c.path));
        EXPECT_EQ(FileUrl::lastPathComponent(url), QString::fromUtf8(c.last)) << c.path;
        EXPECT_EQ(FileUrl::pathExtension(url), QString::fromUtf8(c.extension)) << c.path;
        // A trailing slash does not count as a component: the parent of "/a/folder/" is "/a". The
        // parent of "/top.png" is the root.
        EXPECT_EQ(FileUrl::deletingLastPathComponent(url).toLocalFile(),
                  QString::fromUtf8(c.parent))
            << c.path;
    }
    // The base already ends in a slash and must not get a second one.
    EXPECT_EQ(FileUrl::appendingPathComponent(QUrl::fromLocalFile(QStringLiteral("/a/")),
                                              QStringLiteral("b c.png"))
                  .toLocalFile(),
              QStringLiteral("/a/b c.png"));
}

TEST(FileUrl, TildeExpansion) {
    const QString home = testing_support::homeDir();
    EXPECT_EQ(FileUrl::expandingTilde(QStringLiteral("~")), home);
    EXPECT_EQ(FileUrl::expandingTilde(QStringLiteral("~/Shots")), home + QStringLiteral("/Shots"));
    // Just a tilde that stands alone or before a slash, at the start, means the home folder.
    // Another user's form stays as it is.
    EXPECT_EQ(FileUrl::expandingTilde(QStringLiteral("~other/Shots")),
              QStringLiteral("~other/Shots"));
    EXPECT_EQ(FileUrl::expandingTilde(QStringLiteral("/abs/~/x")), QStringLiteral("/abs/~/x"));
}
