#include "host/PebbloraLog.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "host/Clock.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

const QDateTime kMorning(QDate(2026, 4, 17), QTime(9, 30, 5));

}  // namespace

TEST(PebbloraLog, TimestampIsLocalWallClock) {
    EXPECT_EQ(pebbloraTimestamp(kMorning), QStringLiteral("20260417-093005"));
}

TEST(PebbloraLog, CreatesThenAppendsOneLinePerCall) {
    host::ScopedClock clock(kMorning);
    clearLog();
    PebbloraLog::write(QStringLiteral("first"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(logPath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "created private";
    EXPECT_EQ(readFile(logPath()), QByteArray("20260417-093005 first\n"));

    PebbloraLog::write(QStringLiteral("two\nlines"));
    PebbloraLog::write(QString());
    PebbloraLog::write(QStringLiteral("détecté ✓"));
    EXPECT_EQ(readFile(logPath()),
              QByteArray("20260417-093005 first\n20260417-093005 two\nlines\n20260417-093005 \n") +
                  QStringLiteral("20260417-093005 détecté ✓\n").toUtf8());
}

TEST(PebbloraLog, NeverFollowsAPlantedSymlink) {
    clearLog();
    const QString target = makeTempDir() + QStringLiteral("/victim");
    ASSERT_TRUE(writeFile(target, "precious"));
    ASSERT_EQ(
        ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(logPath()).constData()),
        0);
    PebbloraLog::write(QStringLiteral("hello"));
    EXPECT_EQ(readFile(target), QByteArray("precious"));
    QFile::remove(logPath());
}

TEST(PebbloraLog, UnwritableOrOddLogIsQuietlySkipped) {
    clearLog();
    // A folder where the file should be: nothing to open, nothing thrown.
    ASSERT_TRUE(QDir().mkpath(logPath()));
    PebbloraLog::write(QStringLiteral("into a folder"));
    EXPECT_TRUE(QFileInfo(logPath()).isDir());
    QDir(logPath()).removeRecursively();

    // A FIFO must not block the caller.
    ASSERT_EQ(::mkfifo(QFile::encodeName(logPath()).constData(), 0600), 0);
    PebbloraLog::write(QStringLiteral("into a fifo"));
    QFile::remove(logPath());

    if (::geteuid() != 0) {
        ASSERT_TRUE(writeFile(logPath(), "old\n"));
        ::chmod(QFile::encodeName(logPath()).constData(), 0400);
        PebbloraLog::write(QStringLiteral("nope"));
        EXPECT_EQ(readFile(logPath()), QByteArray("old\n"));
        ::chmod(QFile::encodeName(logPath()).constData(), 0600);
    }
}

TEST(PebbloraLog, ALogOwnedByAnotherUserIsNeverWritten) {
    clearLog();
    // Another user made the log first, world-writable, to read what we write into it.
    ASSERT_TRUE(writeFile(logPath(), "theirs\n"));
    ASSERT_EQ(::chmod(QFile::encodeName(logPath()).constData(), 0666), 0);
    if (::chown(QFile::encodeName(logPath()).constData(), 65534, 65534) != 0)
        GTEST_SKIP() << "cannot hand a file to another user here (not root)";
    PebbloraLog::write(QStringLiteral("detected /home/me/secret-plans.png"));
    EXPECT_EQ(readFile(logPath()), QByteArray("theirs\n"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(logPath()).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    clearLog();
}
