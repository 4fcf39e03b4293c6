/*
 * Moves real files with ScreenshotTrash::move and putBack and checks the resulting paths, info
 * files, folder modes and log messages. The base fixture points XDG_DATA_HOME at a temporary
 * folder, so the home trash is the Trash folder inside it, and it clears .Trash in the home
 * folder, which takes files when the system trash cannot be used. A derived fixture mounts a tmpfs
 * to reach the trash folders of another volume. A move into the home trash logs nothing while a
 * fallback does, so the log has to be empty when a test starts.
 */
#include "fileops/ScreenshotTrash.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "host/Clock.h"
#include "host/FileSystem.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// Points XDG_DATA_HOME somewhere else for one test.
class ScopedDataHome final {
public:
    // The old value is read in the initialiser list, before the body overwrites it; otherwise the
    // destructor would put back the test's own path.
    explicit ScopedDataHome(const QString& path) : m_previous(qgetenv("XDG_DATA_HOME")) {
        qputenv("XDG_DATA_HOME", QFile::encodeName(path));
    }
    // Nested instances unwind in reverse order, so a local one inside a test hands back the
    // fixture's data folder first.
    ~ScopedDataHome() { qputenv("XDG_DATA_HOME", m_previous); }
    Q_DISABLE_COPY_MOVE(ScopedDataHome)

private:
    QByteArray m_previous;
};

class ScreenshotTrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        dataHome = makeTempDir(QStringLiteral("data"));
        // Held by pointer because the path is known only in SetUp, while the variable must stay
        // set until the fixture goes.
        scopedDataHome = std::make_unique<ScopedDataHome>(dataHome);
        trash = dataHome + QStringLiteral("/Trash");
        fallback = homeDir() + QStringLiteral("/.Trash");
        // The fallback lies in homeDir(), not in a folder of this test's own, so leftovers would
        // shift the numbers: with an old report.png there, the next one would become report-2.png.
        QDir(fallback).removeRecursively();
        // A file on another volume does not go to the home trash, so these files and the data
        // folder have to share a file system.
        shots = makeTempDir(QStringLiteral("shots"));
        clearLog();
    }

    // Uses EXPECT_TRUE because the ASSERT macros return without a value, which a function
    // returning a path does not allow.
    QString shot(const QString& name, const QByteArray& bytes = "picture") {
        const QString path = shots + QLatin1Char('/') + name;
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }

    QString dataHome, trash, fallback, shots;
    std::unique_ptr<ScopedDataHome> scopedDataHome;
};

QUrl fileUrl(const QString& path) {
    return QUrl::fromLocalFile(path);
}

QString pathOf(const ScreenshotTrash::Outcome& outcome) {
    return outcome.url.toLocalFile();
}

}  // namespace

TEST_F(ScreenshotTrashTest, HomeVolumeFileGoesToTheHomeTrashWithItsInfoAndNoLogLine) {
    host::ScopedClock clock(QDateTime(QDate(2024, 3, 15), QTime(14, 25, 30)));
    const QString source = shot(QStringLiteral("my shot 100%.png"));

    const auto outcome = ScreenshotTrash::move(fileUrl(source));
    ASSERT_TRUE(outcome) << outcome.message.toStdString();
    EXPECT_EQ(pathOf(outcome), trash + QStringLiteral("/files/my shot 100%.png"));
    EXPECT_FALSE(host::exists(source));
    EXPECT_EQ(readFile(pathOf(outcome)), QByteArray("picture"));

    const QString info = trash + QStringLiteral("/info/my shot 100%.png.trashinfo");
    // Slashes are left out of the encoding so the path keeps its shape, while a space becomes %20
    // and the percent sign %25. The next check guards this expected value itself.
    const QByteArray encoded = QFile::encodeName(source).toPercentEncoding("/");
    EXPECT_TRUE(encoded.contains("my%20shot%20100%25.png"));
    EXPECT_EQ(readFile(info),
              QByteArray("[Trash Info]\nPath=") + encoded + "\nDeletionDate=2024-03-15T14:25:30\n");
    // lstat describes the entry itself, so a link could not pass with its target's mode. The mask
    // 07777 drops the file type and keeps the permission, setuid, setgid and sticky bits.
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(trash).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_TRUE(logLines().isEmpty());
}

TEST_F(ScreenshotTrashTest, SameNamesInTheTrashGetNumberedNamesAndTheirOwnInfo) {
    QDir().mkpath(trash + QStringLiteral("/info"));
    QDir().mkpath(trash + QStringLiteral("/files"));
    // An info file without its file still claims the name.
    ASSERT_TRUE(
        writeFile(trash + QStringLiteral("/info/report-2.png.trashinfo"), "[Trash Info]\n"));
    const QString other = makeTempDir(QStringLiteral("other"));

    // The first move finds report.png free. The second finds it taken and report-2 claimed by the
    // planted info file, so it gets report-3, and the third gets report-4. The number goes before
    // the extension; a name without one, such as notes, gets it at the end.
    const auto first = ScreenshotTrash::move(fileUrl(shot(QStringLiteral("report.png"), "one")));
    ASSERT_TRUE(writeFile(other + QStringLiteral("/report.png"), "two"));
    const auto second = ScreenshotTrash::move(fileUrl(other + QStringLiteral("/report.png")));
    const auto third = ScreenshotTrash::move(fileUrl(shot(QStringLiteral("report.png"), "three")));
    const auto notes = ScreenshotTrash::move(fileUrl(shot(QStringLiteral("notes"))));
    const auto notes2 = ScreenshotTrash::move(fileUrl(shot(QStringLiteral("notes"))));

    EXPECT_EQ(pathOf(first), trash + QStringLiteral("/files/report.png"));
    EXPECT_EQ(pathOf(second), trash + QStringLiteral("/files/report-3.png"));
    EXPECT_EQ(pathOf(third), trash + QStringLiteral("/files/report-4.png"));
    EXPECT_EQ(pathOf(notes2), trash + QStringLiteral("/files/notes-2"));
    EXPECT_EQ(readFile(pathOf(first)), QByteArray("one"));
    EXPECT_EQ(readFile(pathOf(second)), QByteArray("two"));
    EXPECT_EQ(readFile(pathOf(third)), QByteArray("three"));
    // The record under the new name must hold the path the second file came from, not that of the
    // first.
    EXPECT_TRUE(readFile(trash + QStringLiteral("/info/report-3.png.trashinfo"))
                    .contains(QFile::encodeName(other + QStringLiteral("/report.png"))));
    EXPECT_EQ(readFile(trash + QStringLiteral("/info/report-2.png.trashinfo")),
              QByteArray("[Trash Info]\n"));
    EXPECT_TRUE(host::exists(trash + QStringLiteral("/info/notes-2.trashinfo")));
}

TEST_F(ScreenshotTrashTest, DotComponentsAreStandardisedBeforeAndAfter) {
    // The folder must exist, because the system resolves sub/.. only through a real folder.
    QDir().mkpath(shots + QStringLiteral("/sub"));
    const QString source = shot(QStringLiteral("dots.png"));
    const QUrl written = fileUrl(shots + QStringLiteral("/./sub/../dots.png"));

    const auto outcome = ScreenshotTrash::move(written);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome.url.toString(),
              fileUrl(trash + QStringLiteral("/files/dots.png")).toString());
    EXPECT_TRUE(readFile(trash + QStringLiteral("/info/dots.png.trashinfo"))
                    .contains(QByteArray(
                        "Path=" + QFile::encodeName(source).toPercentEncoding("/") + "\n")));
}

// A missing source is not a reason to try the fallback: no trash folder may appear and nothing may
// be logged.
TEST_F(ScreenshotTrashTest, MissingFileFailsAtOnceWithoutTouchingAnyTrash) {
    const auto outcome = ScreenshotTrash::move(fileUrl(shots + QStringLiteral("/gone.png")));
    EXPECT_FALSE(outcome);
    EXPECT_EQ(outcome.message, QString::fromLocal8Bit(std::strerror(ENOENT)));
    EXPECT_FALSE(host::exists(trash));
    EXPECT_FALSE(host::exists(fallback));
    EXPECT_TRUE(logLines().isEmpty());
}

TEST_F(ScreenshotTrashTest, UnusableSystemTrashFallsBackToHomeDotTrashWithCollisionNames) {
    // A data folder that is a file: no trash can be made there.
    const QString blocker = homeDir() + QStringLiteral("/data-is-a-file");
    ASSERT_TRUE(writeFile(blocker, "x"));
    ScopedDataHome blocked(blocker);
    QDir().mkpath(fallback);
    // With report.png and report-2.png taken, the next free name is report-3.png. The fallback
    // holds files directly, without a files subfolder.
    ASSERT_TRUE(writeFile(fallback + QStringLiteral("/report.png"), "old1"));
    ASSERT_TRUE(writeFile(fallback + QStringLiteral("/report-2.png"), "old2"));
    ASSERT_TRUE(writeFile(fallback + QStringLiteral("/notes"), "old"));
    const QString report = shot(QStringLiteral("report.png"), "new");
    const QString notes = shot(QStringLiteral("notes"), "n");

    const auto outcome = ScreenshotTrash::move(fileUrl(report));
    ASSERT_TRUE(outcome) << outcome.message.toStdString();
    EXPECT_EQ(pathOf(outcome), fallback + QStringLiteral("/report-3.png"));
    EXPECT_EQ(readFile(fallback + QStringLiteral("/report-3.png")), QByteArray("new"));
    EXPECT_EQ(readFile(fallback + QStringLiteral("/report.png")), QByteArray("old1"));
    EXPECT_EQ(readFile(fallback + QStringLiteral("/report-2.png")), QByteArray("old2"));

    const QStringList messages = logMessages();
    // The system trash failure is logged first, then the fallback's success. Stopping here on a
    // wrong count keeps the indexing below in range.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("system trash failed ") + report +
                                       QStringLiteral(": ")));
    // The 2 stands for the colon and the space, so a longer message proves that a reason follows
    // them.
    EXPECT_GT(messages[0].size(),
              QString(QStringLiteral("system trash failed ") + report).size() + 2);
    EXPECT_EQ(messages[1], QStringLiteral("fallback trash moved ") + report +
                               QStringLiteral(" to ") + fallback + QStringLiteral("/report-3.png"));

    EXPECT_EQ(pathOf(ScreenshotTrash::move(fileUrl(notes))), fallback + QStringLiteral("/notes-2"));
}

TEST_F(ScreenshotTrashTest, TheFallbackFolderIsMadePrivate) {
    const QString blocker = homeDir() + QStringLiteral("/data-is-a-file");
    ASSERT_TRUE(writeFile(blocker, "x"));
    ScopedDataHome blocked(blocker);
    // The mode has to be that of a folder move creates itself, so none may exist yet.
    ASSERT_FALSE(QFileInfo::exists(fallback));
    ASSERT_TRUE(ScreenshotTrash::move(fileUrl(shot(QStringLiteral("private.png")))));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(fallback).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}

TEST_F(ScreenshotTrashTest, TrashFolderThatIsASymlinkIsRefusedAndNothingGoesThroughIt) {
    const QString elsewhere = makeTempDir(QStringLiteral("elsewhere"));
    ASSERT_EQ(
        ::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(trash).constData()),
        0);
    const QString source = shot(QStringLiteral("linked.png"));

    const auto outcome = ScreenshotTrash::move(fileUrl(source));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(pathOf(outcome), fallback + QStringLiteral("/linked.png"));
    // Hidden is added because the default filter of isEmpty skips dot entries, and one of those
    // would also show that the link was followed.
    EXPECT_TRUE(QDir(elsewhere).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    // value(0) yields an empty string when nothing was logged, so the check fails instead of
    // reading out of range.
    EXPECT_TRUE(logMessages().value(0).contains(QStringLiteral("symbolic link")));
}

TEST_F(ScreenshotTrashTest, FailedFallbackReportsTheErrorAndLeavesTheFileInPlace) {
    const QString blocker = homeDir() + QStringLiteral("/data-is-a-file");
    ASSERT_TRUE(writeFile(blocker, "x"));
    ScopedDataHome blocked(blocker);
    ASSERT_TRUE(writeFile(fallback, "the fallback folder is a file"));
    const QString source = shot(QStringLiteral("stays.png"));

    const auto outcome = ScreenshotTrash::move(fileUrl(source));
    EXPECT_FALSE(outcome);
    EXPECT_FALSE(outcome.message.isEmpty());
    EXPECT_EQ(readFile(source), QByteArray("picture"));
    // Only the system trash failure is logged; the fallback's own error comes back in
    // outcome.message.
    ASSERT_EQ(logMessages().size(), 1);
    EXPECT_TRUE(logMessages()[0].startsWith(QStringLiteral("system trash failed ")));
    // removeRecursively in SetUp does not delete a plain file, so this one has to go here or it
    // would block the fallback in later tests.
    QFile::remove(fallback);
}

// Takes one trashed file through putBack three times: refused while the old path is occupied,
// accepted once it is free, and refused when nothing is left to restore. The successful call must
// also delete the info file, which would otherwise go on claiming the name.
TEST_F(ScreenshotTrashTest, PutBackRestoresTheFileAndRemovesItsInfoButNeverReplaces) {
    const QString source = shot(QStringLiteral("undo.png"), "mine");
    const auto outcome = ScreenshotTrash::move(fileUrl(source));
    ASSERT_TRUE(outcome);
    const QString info = trash + QStringLiteral("/info/undo.png.trashinfo");
    ASSERT_TRUE(host::exists(info));

    // The name was taken again meanwhile: nothing moves, the trash keeps its record.
    ASSERT_TRUE(writeFile(source, "newcomer"));
    EXPECT_FALSE(ScreenshotTrash::putBack(outcome.url, fileUrl(source)));
    EXPECT_EQ(readFile(source), QByteArray("newcomer"));
    EXPECT_EQ(readFile(pathOf(outcome)), QByteArray("mine"));
    EXPECT_TRUE(host::exists(info));

    ASSERT_TRUE(QFile::remove(source));
    EXPECT_TRUE(ScreenshotTrash::putBack(outcome.url, fileUrl(source)));
    EXPECT_EQ(readFile(source), QByteArray("mine"));
    EXPECT_FALSE(host::exists(pathOf(outcome)));
    EXPECT_FALSE(host::exists(info));

    // Gone from the trash: nothing to put back.
    EXPECT_FALSE(ScreenshotTrash::putBack(outcome.url, fileUrl(source)));
}

TEST_F(ScreenshotTrashTest, PutBackFromTheFallbackFolderTouchesNoInfoFile) {
    // A link is refused as a trash folder even when its target does not exist. The file then lands
    // in the fallback, and putBack has to succeed without an info file beside it.
    ASSERT_EQ(::symlink("/nonexistent", QFile::encodeName(trash).constData()), 0);
    const QString source = shot(QStringLiteral("fb.png"));
    const auto outcome = ScreenshotTrash::move(fileUrl(source));
    ASSERT_TRUE(outcome);
    ASSERT_EQ(pathOf(outcome), fallback + QStringLiteral("/fb.png"));
    EXPECT_TRUE(ScreenshotTrash::putBack(outcome.url, fileUrl(source)));
    EXPECT_EQ(readFile(source), QByteArray("picture"));
}

// A second file system: a private tmpfs, when this machine lets the test mount one.
class OtherVolumeTrashTest : public ScreenshotTrashTest {
protected:
    void SetUp() override {
        ScreenshotTrashTest::SetUp();
        volume = makeTempDir(QStringLiteral("volume"));
        // Mounting usually needs root's privileges. GTEST_SKIP in SetUp skips the test body, but
        // TearDown still runs, which is why success is remembered in mounted.
        if (::mount("pebblora-test", QFile::encodeName(volume).constData(), "tmpfs", 0,
                    "mode=0755") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno)
                         << "): the other-volume trash is not tested";
        mounted = true;
        // Made after the mount, so it lands on the tmpfs and not in the folder underneath.
        QDir().mkpath(volume + QStringLiteral("/pictures"));
    }
    void TearDown() override {
        // MNT_DETACH takes the mount out of the tree at once, even if a file on it is still open.
        if (mounted) ::umount2(QFile::encodeName(volume).constData(), MNT_DETACH);
    }

    QString volumeShot(const QString& name) {
        const QString path = volume + QStringLiteral("/pictures/") + name;
        EXPECT_TRUE(writeFile(path, "on the volume"));
        return path;
    }

    QString volume;
    bool mounted = false;
    const QString uid = QString::number(::getuid());
};

TEST_F(OtherVolumeTrashTest, UsesTopDirTrashDashUidWithAPathRelativeToTheVolume) {
    const QString source = volumeShot(QStringLiteral("far.png"));
    const auto outcome = ScreenshotTrash::move(fileUrl(source));
    ASSERT_TRUE(outcome) << outcome.message.toStdString();
    const QString userTrash = volume + QStringLiteral("/.Trash-") + uid;
    EXPECT_EQ(pathOf(outcome), userTrash + QStringLiteral("/files/far.png"));
    // The path is relative to the volume's top folder, so it stays right when the volume is
    // mounted elsewhere. The clock is not fixed here, so the comparison stops at DeletionDate.
    EXPECT_TRUE(readFile(userTrash + QStringLiteral("/info/far.png.trashinfo"))
                    .startsWith("[Trash Info]\nPath=pictures/far.png\nDeletionDate="));
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(userTrash).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_FALSE(host::exists(trash)) << "the home trash is not used for another volume";

    EXPECT_TRUE(ScreenshotTrash::putBack(outcome.url, fileUrl(source)));
    EXPECT_FALSE(host::exists(userTrash + QStringLiteral("/info/far.png.trashinfo")));
}

TEST_F(OtherVolumeTrashTest, UsesTheSharedStickyTrashOnlyWhenItIsSafe) {
    const QString shared = volume + QStringLiteral("/.Trash");
    ASSERT_TRUE(QDir().mkpath(shared));
    // Not sticky: ignored.
    ::chmod(QFile::encodeName(shared).constData(), 0777);
    auto outcome = ScreenshotTrash::move(fileUrl(volumeShot(QStringLiteral("a.png"))));
    EXPECT_EQ(pathOf(outcome),
              volume + QStringLiteral("/.Trash-") + uid + QStringLiteral("/files/a.png"));

    ::chmod(QFile::encodeName(shared).constData(), 01777);
    // With the sticky bit set the shared folder wins, although .Trash-uid exists by now from the
    // first move. Files go into a subfolder named after the user id.
    outcome = ScreenshotTrash::move(fileUrl(volumeShot(QStringLiteral("b.png"))));
    EXPECT_EQ(pathOf(outcome), shared + QLatin1Char('/') + uid + QStringLiteral("/files/b.png"));
}

TEST_F(OtherVolumeTrashTest, ForeignOrLinkedUserTrashIsRefusedAndTheFallbackTakesTheFile) {
    const QString userTrash = volume + QStringLiteral("/.Trash-") + uid;
    const QString target = makeTempDir(QStringLiteral("planted"));
    ASSERT_EQ(
        ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(userTrash).constData()),
        0);
    const QString linked = volumeShot(QStringLiteral("linked.png"));
    // The file has to cross from the tmpfs to the home folder, where a plain rename cannot work,
    // so both its content and the removal of the source are checked.
    auto outcome = ScreenshotTrash::move(fileUrl(linked));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(pathOf(outcome), fallback + QStringLiteral("/linked.png"));
    EXPECT_EQ(readFile(pathOf(outcome)), QByteArray("on the volume"));
    EXPECT_FALSE(host::exists(linked));
    EXPECT_TRUE(QDir(target).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));

    if (::getuid() != 0) return;  // only root can hand a folder to someone else
    ASSERT_EQ(::unlink(QFile::encodeName(userTrash).constData()), 0);
    ASSERT_TRUE(QDir().mkpath(userTrash));
    ASSERT_EQ(::chown(QFile::encodeName(userTrash).constData(), 12345, 12345), 0);
    // Without this the first message would still be the one about the link.
    clearLog();
    outcome = ScreenshotTrash::move(fileUrl(volumeShot(QStringLiteral("foreign.png"))));
    EXPECT_EQ(pathOf(outcome), fallback + QStringLiteral("/foreign.png"));
    EXPECT_TRUE(logMessages().value(0).contains(QStringLiteral("another user")));
    EXPECT_TRUE(QDir(userTrash).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}
