// The single-instance socket's folder under /tmp, used when there is no runtime folder.

#include "host/SingleInstance.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "support/TestSupport.h"

using host::SingleInstance;
using namespace testing_support;

namespace {

// No runtime folder Qt accepts, and a temporary folder of the test's own standing for /tmp.
class SingleInstanceFolderTest : public ::testing::Test {
protected:
    // gtest still calls TearDown after a skip in SetUp, so both variables are saved before the
    // first line that can skip. The environment is changed before SingleInstance is asked for a
    // path, so that its answer falls inside this test's own folder.
    void SetUp() override {
        tmp = makeTempDir(QStringLiteral("tmp"));
        savedTmp = qgetenv("TMPDIR");
        savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(tmp));
        qunsetenv("XDG_RUNTIME_DIR");
        // Qt's own fallback, made by another user first: refused, so ours is used.
        const QString qtRuntime = tmp + QStringLiteral("/runtime-") +
                                  QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
        QDir().mkpath(qtRuntime);
        // Giving a folder away takes privilege, so a failed call also tells that these tests
        // cannot run here.
        if (::chown(QFile::encodeName(qtRuntime).constData(), 65534, 65534) != 0)
            GTEST_SKIP() << "cannot hand a folder to another user here (not root)";
        folder = SingleInstance::fallbackFolder();
        // Guards the premise of the tests below: were the socket placed elsewhere, they would be
        // looking at a folder nobody uses.
        ASSERT_EQ(QFileInfo(SingleInstance::socketPath()).absolutePath(), folder);
        // Messages set off by the preparation are dropped, so that the tests count just those of
        // their own instances.
        clearLog();
    }
    void TearDown() override {
        qputenv("TMPDIR", savedTmp);
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
    }

    // lstat looks at a link itself, not at its target. The mask drops the file type and keeps the
    // permission bits: a folder's 040700 reads as 0700. A missing path gives 0, which never
    // matches the 0700 expected below.
    static mode_t modeOf(const QString& path) {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
    }

    QString tmp, folder;
    QByteArray savedTmp, savedRuntime;
};

}  // namespace

TEST_F(SingleInstanceFolderTest, IsCreatedPrivateAndHoldsTheSocket) {
    ASSERT_FALSE(QFileInfo::exists(folder));
    SingleInstance instance;
    EXPECT_EQ(instance.becomePrimary(), SingleInstance::Role::primary);
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_TRUE(QFileInfo::exists(SingleInstance::socketPath()));
    EXPECT_TRUE(logMessages().isEmpty());
}

TEST_F(SingleInstanceFolderTest, OneOfOursOpenToOthersIsClosedToThem) {
    ASSERT_TRUE(QDir().mkpath(folder));
    // mkpath is subject to the umask, so the open mode is set explicitly.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    SingleInstance instance;
    EXPECT_EQ(instance.becomePrimary(), SingleInstance::Role::primary);
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_TRUE(QFileInfo::exists(SingleInstance::socketPath()));
}

TEST_F(SingleInstanceFolderTest, ALinkOrAnotherUsersFolderIsRefusedAndTheAppStillRuns) {
    const QString elsewhere = makeTempDir(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QFile::link(elsewhere, folder));
    {
        // The inner scope ends this instance before the folder is looked at and replaced for the
        // second half.
        SingleInstance instance;
        EXPECT_EQ(instance.becomePrimary(), SingleInstance::Role::primary);
    }
    EXPECT_TRUE(QDir(elsewhere).isEmpty()) << "nothing goes through the link";
    // This removes the link, not the folder it points to, and frees the path for a real folder.
    ASSERT_TRUE(QFile::remove(folder));

    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
    {
        SingleInstance instance;
        EXPECT_EQ(instance.becomePrimary(), SingleInstance::Role::primary);
    }
    // The test runs with the right to write here, so an empty folder means it was left alone by
    // choice, not because the system denied access.
    EXPECT_TRUE(QDir(folder).isEmpty()) << "nothing is made in another user's folder";

    const QStringList messages = logMessages();
    // One message for each of the two instances above.
    ASSERT_EQ(messages.size(), 2);
    for (const QString& message : messages)
        EXPECT_TRUE(message.startsWith(
            QStringLiteral("single instance folder refused, another instance cannot be found ") +
            folder))
            << message.toStdString();
}
