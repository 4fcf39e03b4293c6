/*
 * Exercises the host file calls on real files in temporary folders, with POSIX calls setting up
 * what the tests need, such as raw names, links and mounts. The usual path is to write a source,
 * call moveItem and then look at both ends, because a refused move has to leave source and
 * destination as they were. A result converts to a boolean, and where the reason matters its error
 * field holds an errno value. The tests that need /dev/shm or a mount skip themselves where the
 * machine does not offer it.
 */
#include "host/FileSystem.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "host/DirectoryEntries.h"
#include "support/TestSupport.h"

using namespace testing_support;

TEST(FileSystem, MoveNeverOverwrites) {
    const QString dir = makeTempDir();
    const QString a = dir + QStringLiteral("/a.png"), b = dir + QStringLiteral("/b.png");
    ASSERT_TRUE(writeFile(a, "A"));
    ASSERT_TRUE(writeFile(b, "B"));

    // Different contents in the two files show which one is where after the refusal.
    const auto taken = host::moveItem(a, b);
    EXPECT_FALSE(taken);
    EXPECT_EQ(taken.error, EEXIST);
    EXPECT_EQ(readFile(a), QByteArray("A"));
    EXPECT_EQ(readFile(b), QByteArray("B"));

    // A missing source must fail before anything is created at the destination. The name c.png has
    // to be free for the move below.
    EXPECT_FALSE(host::moveItem(dir + QStringLiteral("/none.png"), dir + QStringLiteral("/c.png")));
    EXPECT_FALSE(host::exists(dir + QStringLiteral("/c.png")));

    ASSERT_TRUE(host::moveItem(a, dir + QStringLiteral("/c.png")));
    EXPECT_FALSE(host::exists(a));
    EXPECT_EQ(readFile(dir + QStringLiteral("/c.png")), QByteArray("A"));
}

TEST(FileSystem, ExistsSeesDanglingLinksSoTheyAreNeverReplaced) {
    const QString dir = makeTempDir();
    const QString link = dir + QStringLiteral("/link.png");
    ASSERT_EQ(::symlink("/nonexistent/target", QFile::encodeName(link).constData()), 0);
    // The target does not exist, so a check that follows links would call this name free, and a
    // move could then replace the link.
    EXPECT_TRUE(host::exists(link));
    ASSERT_TRUE(writeFile(dir + QStringLiteral("/a.png"), "A"));
    EXPECT_FALSE(host::moveItem(dir + QStringLiteral("/a.png"), link));
    EXPECT_EQ(readFile(dir + QStringLiteral("/a.png")), QByteArray("A"));
}

TEST(FileSystem, MoveAcrossFileSystemsCopiesThenRemoves) {
    // /dev/shm is tmpfs on Linux; the test home usually is not.
    const QString shm = QStringLiteral("/dev/shm");
    if (!QFileInfo(shm).isWritable()) GTEST_SKIP() << "no /dev/shm";
    const QString dir = makeTempDir();
    const QString src = dir + QStringLiteral("/big.png");
    // 300000 bytes are more than four blocks of 64 KiB, so a copy that stops after one such block
    // shows up in the comparison.
    QByteArray bytes(300000, 'x');
    ASSERT_TRUE(writeFile(src, bytes));
    // The process id keeps two test runs apart in the shared folder. A leftover under the same
    // name goes first, because an existing destination makes the move fail.
    const QString dst = shm + QStringLiteral("/pebblora-test-") + QString::number(::getpid()) +
                        QStringLiteral(".png");
    QFile::remove(dst);
    ASSERT_TRUE(host::moveItem(src, dst));
    EXPECT_FALSE(host::exists(src));
    EXPECT_EQ(readFile(dst), bytes);
    // And back, refusing to replace.
    ASSERT_TRUE(writeFile(src, "other"));
    EXPECT_FALSE(host::moveItem(dst, src));
    EXPECT_EQ(readFile(src), QByteArray("other"));
    QFile::remove(dst);
}

TEST(FileSystem, AMoveOffAReadOnlyVolumeFailsAndLeavesOneCopy) {
    const QString volume = makeTempDir(QStringLiteral("ro-volume"));
    // Mounting needs privileges. The volume starts out writable so that the picture can be put on
    // it, and turns read-only afterwards.
    if (::mount("pebblora-test", QFile::encodeName(volume).constData(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    const QString src = volume + QStringLiteral("/shot.png");
    ASSERT_TRUE(writeFile(src, "picture"));
    ASSERT_EQ(::mount(nullptr, QFile::encodeName(volume).constData(), nullptr,
                      MS_REMOUNT | MS_RDONLY, nullptr),
              0);

    const QString dst = makeTempDir() + QStringLiteral("/shot.png");
    // The source can be read but not removed. A move that copies first therefore fails at its last
    // step, and would leave the picture in two places if it kept the copy.
    const auto moved = host::moveItem(src, dst);
    EXPECT_FALSE(moved);
    EXPECT_EQ(moved.error, EROFS);
    EXPECT_EQ(readFile(src), QByteArray("picture"));
    EXPECT_FALSE(host::exists(dst)) << "the copy is taken back";
    ::umount2(QFile::encodeName(volume).constData(), MNT_DETACH);
}

TEST(FileSystem, PathsWithANulAreRefusedRatherThanCutShort) {
    const QString dir = makeTempDir();
    const QString source = dir + QStringLiteral("/shot.png");
    ASSERT_TRUE(writeFile(source, "shot"));
    // A C string ends at the first NUL, so a path passed on unchecked would create a file named
    // notes.t.
    const QString withNul = dir + QStringLiteral("/notes.t") + QChar(0) + QStringLiteral("xt");

    const host::Status moved = host::moveItem(source, withNul);
    EXPECT_FALSE(moved);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("shot.png")});
    // Cut at the NUL, this source would name the real shot.png, and the calls below would likewise
    // succeed on the real file or folder.
    EXPECT_FALSE(host::moveItem(source + QChar(0) + QStringLiteral("x"), dir + "/other.png"));
    EXPECT_FALSE(host::exists(source + QChar(0) + QStringLiteral("x")));
    EXPECT_FALSE(host::modificationDate(source + QChar(0) + QStringLiteral("x")));
    EXPECT_FALSE(host::listDirectory(dir + QChar(0) + QStringLiteral("/x")));
    EXPECT_FALSE(host::createDirectories(dir + QStringLiteral("/sub") + QChar(0) + "x"));
    EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("shot.png")});
}

// A name that is not UTF-8 keeps its bytes from the listing to every file call: a string from
// decodeName goes back to the very same bytes, and the file can be found and renamed.
TEST(FileSystem, NamesThatAreNotUtf8KeepTheirBytes) {
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8",
         "Capture d\xc3\xa9"
         "cran \xe2\x9c\x93.png"},
        {"Latin-1", "Bildschirmfoto \xe4\xf6\xfc.png"},
        {"a cut sequence", "shot \xe2\x82.png"},
        {"an overlong slash", "shot \xc0\xaf.png"},
        {"a surrogate", "shot \xed\xa0\x80.png"},
        {"beyond Unicode", "shot \xf4\x90\x80\x80.png"},
        {"a real character where raw bytes are kept", "shot \xef\x9e\x80.png"},
        {"a lone continuation byte at the end", "shot.png\x80"},
    };
    EXPECT_EQ(host::decodeName(cases[0].bytes), QString::fromUtf8(cases[0].bytes))
        << "UTF-8 reads as it is";
    const QString folder = makeTempDir();
    for (const auto& c : cases) {
        const QString name = host::decodeName(c.bytes);
        // The round trip has to be exact. Putting U+FFFD in place of bad bytes would give a name
        // that no longer finds the file.
        EXPECT_EQ(host::nativePath(name), c.bytes) << c.what;

        const QByteArray path = QFile::encodeName(folder) + '/' + c.bytes;
        // The file is made with the raw bytes, not through the code under test. O_EXCL turns a
        // leftover of the same name into a failure.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0) << c.what;
        ::close(fd);
        const auto entries = host::listDirectory(folder);
        // Each round renames and removes its file, so the single entry is the one just made.
        ASSERT_TRUE(entries && entries->size() == 1) << c.what;
        const QString listed = entries->front().path;
        EXPECT_TRUE(host::exists(listed)) << c.what;
        EXPECT_TRUE(host::fileStamp(listed)) << c.what;
        QFile opened;
        EXPECT_TRUE(host::openRegularFile(opened, listed)) << c.what;
        const QString renamed = folder + QStringLiteral("/renamed.png");
        EXPECT_TRUE(host::moveItem(listed, renamed)) << c.what;
        EXPECT_TRUE(QFile::remove(renamed)) << c.what;
    }
}
