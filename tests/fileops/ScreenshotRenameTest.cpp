/*
 * Checks how ScreenshotRename turns a typed name into a file name and moves the file there without
 * replacing another one. Each test works in its own temporary folder through small helpers that
 * map a bare name to a path or URL. Most tests call rename, which goes from the typed name to the
 * moved file in one step. The race test calls plan and moveToTarget separately, so that another
 * file can appear between the two. File contents serve as identity: they show which file ended up
 * under which name.
 */
#include "fileops/ScreenshotRename.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "host/FileSystem.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

class ScreenshotRenameTest : public ::testing::Test {
protected:
    void SetUp() override { dir = makeTempDir(QStringLiteral("rename")); }

    // Creates the file, or rewrites an existing one, and returns its URL; tests pass their own
    // bytes where they must tell two files apart.
    QUrl file(const QString& name, const QByteArray& bytes = "shot") {
        EXPECT_TRUE(writeFile(path(name), bytes));
        return url(name);
    }
    QString path(const QString& name) const { return dir + QLatin1Char('/') + name; }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(path(name)); }

    QString dir;
};

}  // namespace

TEST_F(ScreenshotRenameTest, CleansTheProposedNameAgainstTheCurrentOne) {
    // A name without an extension takes over the current one, and a typed extension replaces it in
    // lower case. Names that are empty, clean to nothing or equal the current name change nothing.
    const struct {
        const char* current;
        const char* proposed;
        const char* expected;  // nullptr: nothing changes
    } cases[] = {
        {"chrome-screen-20240315-142530.png", "Quarterly Report", "quarterly-report.png"},
        {"shot.png", "notes.TXT", "notes.txt"},
        {"shot.png", "", nullptr},
        {"shot.png", "!!! ...", nullptr},
        {"shot.png", "shot", nullptr},
    };
    for (const auto& c : cases) {
        const QString current = QLatin1String(c.current);
        const QUrl source = file(current);
        const auto result = ScreenshotRename::rename(source, QLatin1String(c.proposed));
        if (!c.expected) {
            EXPECT_FALSE(result) << c.proposed;
            EXPECT_TRUE(host::exists(path(current))) << c.proposed;
            // An empty result alone could also mean a failed move, so the plan has to confirm that
            // there was nothing to do.
            EXPECT_TRUE(ScreenshotRename::plan(source, QLatin1String(c.proposed)).unchanged);
            continue;
        }
        ASSERT_TRUE(result) << c.proposed;
        EXPECT_EQ(*result, (RenameResult{source, url(QLatin1String(c.expected))}));
        EXPECT_FALSE(host::exists(path(current)));
        EXPECT_EQ(readFile(path(QLatin1String(c.expected))), QByteArray("shot"));
        // Clears the folder for the next case, where a leftover file could force a numbered name.
        ASSERT_TRUE(QFile::remove(path(QLatin1String(c.expected))));
    }
}

TEST_F(ScreenshotRenameTest, TakenNamesGetTheNextFreeNumberWithoutLimit) {
    const QUrl shot = file(QStringLiteral("shot.png"));
    file(QStringLiteral("report.png"));
    // Numbering starts at 2, because the file without a number counts as the first.
    EXPECT_EQ(ScreenshotRename::uniqueURL(shot, QStringLiteral("report.png")),
              url(QStringLiteral("report-2.png")));
    file(QStringLiteral("report-2.png"));
    EXPECT_EQ(ScreenshotRename::uniqueURL(shot, QStringLiteral("report.png")),
              url(QStringLiteral("report-3.png")));
    // The number goes onto the cleaned name as it is.
    EXPECT_EQ(ScreenshotRename::uniqueURL(shot, QStringLiteral("report-2.png")),
              url(QStringLiteral("report-2-2.png")));
    // Without an extension, the number goes to the very end of the name.
    file(QStringLiteral("notes"));
    EXPECT_EQ(ScreenshotRename::uniqueURL(shot, QStringLiteral("notes")),
              url(QStringLiteral("notes-2")));
    // Takes 3 to 120, with report.png and report-2.png already there, so 121 is the first free
    // number. This catches a search that gives up at a round limit such as 100.
    for (int n = 3; n <= 120; ++n) file(QStringLiteral("report-%1.png").arg(n));
    EXPECT_EQ(ScreenshotRename::uniqueURL(shot, QStringLiteral("report.png")),
              url(QStringLiteral("report-121.png")));
    // Its own name is free for the file itself.
    EXPECT_EQ(ScreenshotRename::uniqueURL(shot, QStringLiteral("shot.png")), shot);

    // The full rename must reach the same result: "Report" is cleaned to report.png, found taken,
    // and numbered 121.
    const auto result = ScreenshotRename::rename(shot, QStringLiteral("Report"));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->newURL, url(QStringLiteral("report-121.png")));
    EXPECT_EQ(readFile(path(QStringLiteral("report.png"))), QByteArray("shot"));
}

TEST_F(ScreenshotRenameTest, FileAppearingAtTheTargetAfterTheCheckIsNeverOverwritten) {
    const QUrl shot = file(QStringLiteral("shot.png"), "mine");
    // Planned while report.png is still free, so the plan carries no number; the file created next
    // makes it out of date.
    const ScreenshotRename::Plan plan = ScreenshotRename::plan(shot, QStringLiteral("Report"));
    ASSERT_EQ(plan.target, url(QStringLiteral("report.png")));
    ASSERT_FALSE(plan.unchanged);
    file(QStringLiteral("report.png"), "racer");

    // The cleaned name is handed over beside the target, because a retry builds its numbered names
    // from it.
    const auto result = ScreenshotRename::moveToTarget(shot, plan.target, plan.cleanedName);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->newURL, url(QStringLiteral("report-2.png")));
    EXPECT_EQ(readFile(path(QStringLiteral("report.png"))), QByteArray("racer"));
    EXPECT_EQ(readFile(path(QStringLiteral("report-2.png"))), QByteArray("mine"));
    EXPECT_FALSE(host::exists(path(QStringLiteral("shot.png"))));

    // A numbered target taken meanwhile: the retry numbers the original base again.
    const QUrl second = file(QStringLiteral("second.png"), "second");
    // By now report.png and report-2.png both exist, so the plan itself already contains a number.
    const ScreenshotRename::Plan next = ScreenshotRename::plan(second, QStringLiteral("Report"));
    ASSERT_EQ(next.target, url(QStringLiteral("report-3.png")));
    file(QStringLiteral("report-3.png"), "racer");
    const auto retried = ScreenshotRename::moveToTarget(second, next.target, next.cleanedName);
    ASSERT_TRUE(retried);
    // Numbering the stale target instead of the cleaned name would have given report-3-2.png.
    EXPECT_EQ(retried->newURL, url(QStringLiteral("report-4.png")));
    EXPECT_EQ(readFile(path(QStringLiteral("report-4.png"))), QByteArray("second"));
    EXPECT_EQ(readFile(path(QStringLiteral("report-3.png"))), QByteArray("racer"));
}

TEST_F(ScreenshotRenameTest, TypedControlCharactersAndBlanksNeverReachTheFileName) {
    // A control character inside the name becomes a dash, even within the extension, while blanks
    // and line ends at the end are dropped. The NUL is added as a QChar, since a literal could not
    // show it clearly.
    const struct {
        QString typed;
        const char* expected;
    } cases[] = {
        {QStringLiteral("notes.t") + QChar(0) + QStringLiteral("xt"), "notes.t-xt"},
        {QStringLiteral("Quarterly.PNG "), "quarterly.png"},
        {QStringLiteral("line\nbreak.png\r\n"), "line-break.png"},
    };
    for (const auto& c : cases) {
        const QUrl shot = file(QStringLiteral("shot.png"));
        const auto result = ScreenshotRename::rename(shot, c.typed);
        ASSERT_TRUE(result) << c.expected;
        EXPECT_EQ(result->newURL, url(QLatin1String(c.expected)));
        // Listing the whole folder also proves that the old name is gone and that no stray file
        // was left behind.
        EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{QLatin1String(c.expected)});
        ASSERT_TRUE(QFile::remove(path(QLatin1String(c.expected))));
    }
}

TEST_F(ScreenshotRenameTest, FailedMovesLeaveTheFileWhereItWas) {
    const QUrl gone = url(QStringLiteral("deleted.png"));
    // This file was never created, so the move itself has to fail, and it must not leave an empty
    // target.
    EXPECT_FALSE(ScreenshotRename::rename(gone, QStringLiteral("anything")));
    EXPECT_FALSE(host::exists(path(QStringLiteral("anything.png"))));

    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    const QUrl shot = file(QStringLiteral("shot.png"));
    // Renaming needs write permission on the folder, not on the file, so a read-only folder makes
    // the move fail. The mode is restored afterwards so that the folder can be changed again.
    ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), 0555), 0);
    EXPECT_FALSE(ScreenshotRename::rename(shot, QStringLiteral("locked")));
    ::chmod(QFile::encodeName(dir).constData(), 0755);
    EXPECT_EQ(readFile(path(QStringLiteral("shot.png"))), QByteArray("shot"));
}
