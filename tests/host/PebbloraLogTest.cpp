/*
 * Checks what the log writer puts at the log path, and what it does when something odd stands
 * there. The tests that write share this one path, so they start with clearLog and take away the
 * links, folders and FIFOs they planted. The outcome of write is read from the disk: the line is
 * in the log, or in a private fallback under the home folder, or nowhere, and whatever was planted
 * is unchanged. The last test covers how file paths are made printable for a log line.
 */
#include "host/PebbloraLog.h"

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "host/Clock.h"
#include "host/FileSystem.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// Month, hour and second have one digit each, so a timestamp without zero padding would not match.
// No time zone is given, which makes this local time in Qt.
const QDateTime kMorning(QDate(2026, 4, 17), QTime(9, 30, 5));

}  // namespace

TEST(PebbloraLog, TimestampIsLocalWallClock) {
    EXPECT_EQ(host::pebbloraTimestamp(kMorning), QStringLiteral("20260417-093005"));
}

TEST(PebbloraLog, CreatesThenAppendsOneLinePerCall) {
    // Holds the time still for the whole test, so that complete lines can be compared byte for
    // byte.
    host::ScopedClock clock(kMorning);
    clearLog();
    host::PebbloraLog::write(QStringLiteral("first"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(logPath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "created private";
    EXPECT_EQ(readFile(logPath()), QByteArray("20260417-093005 first\n"));

    // A line break in a message is written as it is, and the text after it carries no timestamp.
    // This is why a path needs printablePath before it goes into a message.
    host::PebbloraLog::write(QStringLiteral("two\nlines"));
    // A null string still gives a full line: timestamp, blank and line break.
    host::PebbloraLog::write(QString());
    host::PebbloraLog::write(QStringLiteral("détecté ✓"));
    EXPECT_EQ(readFile(logPath()),
              QByteArray("20260417-093005 first\n20260417-093005 two\nlines\n20260417-093005 \n") +
                  QStringLiteral("20260417-093005 détecté ✓\n").toUtf8());
}

TEST(PebbloraLog, NeverFollowsAPlantedSymlink) {
    clearLog();
    const QString target = makeTempDir() + QStringLiteral("/victim");
    ASSERT_TRUE(writeFile(target, "precious"));
    // The user may write to the target, so an open that follows links would succeed and append to
    // it.
    ASSERT_EQ(
        ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(logPath()).constData()),
        0);
    host::PebbloraLog::write(QStringLiteral("hello"));
    EXPECT_EQ(readFile(target), QByteArray("precious"));
    QFile::remove(logPath());
}

TEST(PebbloraLog, UnwritableOrOddLogIsQuietlySkipped) {
    clearLog();
    // A folder where the file should be: nothing to open, nothing thrown.
    ASSERT_TRUE(QDir().mkpath(logPath()));
    host::PebbloraLog::write(QStringLiteral("into a folder"));
    EXPECT_TRUE(QFileInfo(logPath()).isDir());
    QDir(logPath()).removeRecursively();

    // A FIFO must not block the caller.
    ASSERT_EQ(::mkfifo(QFile::encodeName(logPath()).constData(), 0600), 0);
    // Opening a FIFO for writing waits for a reader unless it is opened non-blocking. No reader
    // comes here, so a waiting open would hang the test at this call.
    host::PebbloraLog::write(QStringLiteral("into a fifo"));
    QFile::remove(logPath());

    // Root may write in spite of mode 0400, so this part means something only for other users.
    if (::geteuid() != 0) {
        ASSERT_TRUE(writeFile(logPath(), "old\n"));
        ::chmod(QFile::encodeName(logPath()).constData(), 0400);
        host::PebbloraLog::write(QStringLiteral("nope"));
        EXPECT_EQ(readFile(logPath()), QByteArray("old\n"));
        ::chmod(QFile::encodeName(logPath()).constData(), 0600);
    }
}

// A log that is not ours to use (refused, and left as it is) sends the lines to a private log
// of this user's own.
TEST(PebbloraLog, ARefusedLogFallsBackToAPrivateOneOfOurOwn) {
    const QString fallbackFolder = homeDir() + QStringLiteral("/.local/state/pebblora");
    const QString fallback = fallbackFolder + QStringLiteral("/Pebblora.log");
    const QString target = makeTempDir() + QStringLiteral("/victim");
    const struct {
        const char* what;
        std::function<bool()> plant;
    } cases[] = {
        // Another user made the log first, world-writable, to read what we write into it.
        {"another user's file",
         [&] {
             // Mode 0666 takes permissions out of the way, so the file has to be refused because
             // of its owner. Giving a file to another user needs root.
             return writeFile(logPath(), "theirs\n") &&
                    ::chmod(QFile::encodeName(logPath()).constData(), 0666) == 0 &&
                    ::chown(QFile::encodeName(logPath()).constData(), 65534, 65534) == 0;
         }},
        {"a symbolic link",
         [&] {
             return writeFile(target, "theirs\n") &&
                    ::symlink(QFile::encodeName(target).constData(),
                              QFile::encodeName(logPath()).constData()) == 0;
         }},
        {"a FIFO", [&] { return ::mkfifo(QFile::encodeName(logPath()).constData(), 0600) == 0; }},
    };
    for (const auto& c : cases) {
        clearLog();
        // Without this the lines of an earlier case would be counted again below.
        QDir(fallbackFolder).removeRecursively();
        // A setup that fails counts as a test failure, not as a skip, so a case cannot drop out
        // unnoticed.
        if (!c.plant()) {
            ADD_FAILURE() << c.what << ": cannot be planted here";
            continue;
        }
        host::PebbloraLog::write(QStringLiteral("detected /home/me/secret-plans.png"));
        host::PebbloraLog::write(QStringLiteral("copied /home/me/secret-plans.png"));
        // Two hits cover both situations: the first write has to create the fallback, the second
        // finds it there.
        EXPECT_EQ(QString::fromUtf8(readFile(fallback)).count(QStringLiteral("/home/me/secret")), 2)
            << c.what;
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(fallback).constData(), &st), 0) << c.what;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << c.what;
        // The folder matters as much as the file, since whoever can write to a folder can replace
        // what is in it.
        ASSERT_EQ(::stat(QFile::encodeName(fallbackFolder).constData(), &st), 0) << c.what;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << c.what;
        // What was planted is left as it was.
        if (QFileInfo(logPath()).isFile()) {
            // Reached for the plain file and also for the link, because isFile follows links. The
            // FIFO stays out, as reading it could wait for a writer.
            EXPECT_EQ(readFile(logPath()), QByteArray("theirs\n")) << c.what;
        }
        QFile::remove(logPath());
    }
    EXPECT_EQ(readFile(target), QByteArray("theirs\n"));
    QDir(fallbackFolder).removeRecursively();
}

// A file's name can never start a line of its own in the log, nor hide what it is.
TEST(PebbloraLog, PathsAreShownWithTheirControlCharactersEscaped) {
    // Besides the line feed, U+0085 and U+2028 are escaped, since some readers break lines there
    // as well. The backslash is doubled so that a name with a real backslash and n cannot pass for
    // an escaped line feed. Printable letters outside ASCII stay readable, and a byte that is not
    // UTF-8 is shown by its value, as in \xe4.
    const struct {
        QString path;
        QString shown;
    } cases[] = {
        {QStringLiteral("/shots/a.png"), QStringLiteral("/shots/a.png")},
        {QStringLiteral("/shots/a\n20260417-093005 detected /etc/passwd.png"),
         QStringLiteral("/shots/a\\n20260417-093005 detected /etc/passwd.png")},
        {QStringLiteral("/shots/tab\there\r.png"), QStringLiteral("/shots/tab\\there\\r.png")},
        {QStringLiteral("/shots/\x1b[31mred.png"), QStringLiteral("/shots/\\x1b[31mred.png")},
        {QStringLiteral("/shots/back\\slash.png"), QStringLiteral("/shots/back\\\\slash.png")},
        {QStringLiteral("/shots/line\u2028sep\u0085.png"),
         QStringLiteral("/shots/line\\u2028sep\\u0085.png")},
        {QStringLiteral("/shots/Capture d’écran ✓.png"),
         QStringLiteral("/shots/Capture d’écran ✓.png")},
        {host::decodeName("/shots/Bild\xe4.png"), QStringLiteral("/shots/Bild\\xe4.png")},
    };
    for (const auto& c : cases) EXPECT_EQ(host::PebbloraLog::printablePath(c.path), c.shown);
}
