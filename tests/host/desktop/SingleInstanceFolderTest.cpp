// The single-instance socket's folders when there is no runtime folder: one of ours under /tmp,
// else one in the cache folder.

#include "host/desktop/SingleInstance.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>

#include "support/TestSupport.h"

using host::SingleInstance;
using namespace testing_support;

namespace {

// No runtime folder Qt accepts, and a temporary folder of the test's own standing for /tmp.
class SingleInstanceFolderTest : public ::testing::Test {
protected:
    // The old values are saved before anything can skip, because TearDown runs after a skip too.
    // The folder is asked for last, when TMPDIR already points into the test's own place.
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
        // Handing over a folder takes privilege, so the outcome decides whether the tests can run
        // at all.
        if (::chown(QFile::encodeName(qtRuntime).constData(), 65534, 65534) != 0)
            GTEST_SKIP() << "cannot hand a folder to another user here (not root)";
        folder = SingleInstance::fallbackFolder();
        clearLog();
    }
    void TearDown() override {
        qputenv("TMPDIR", savedTmp);
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
    }

    // Does not follow links, and leaves out the file type: 040755 reads as 0755. For a path that
    // is not there it gives 0, which no expectation here accepts.
    static mode_t modeOf(const QString& path) {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
    }

    // A launch gets its answer from the instance listening there.
    static bool answers(const QString& socket) {
        // The listening instance lives in this same process, so a blocking read would keep it from
        // ever answering. waitUntil is used for the reply instead, and the line is read only once
        // it is complete.
        QLocalSocket launch;
        launch.connectToServer(socket);
        if (!launch.waitForConnected(1000)) return false;
        launch.write("show-status\n");
        return waitUntil([&] { return launch.canReadLine(); }, std::chrono::seconds(2)) &&
               launch.readLine() == "ok\n";
    }

    QString tmp, folder;
    QByteArray savedTmp, savedRuntime;
};

}  // namespace

TEST_F(SingleInstanceFolderTest, IsCreatedPrivateAndHoldsTheSocket) {
    // The folder must be missing at first, or its mode would say nothing about how becomePrimary()
    // creates it.
    ASSERT_FALSE(QFileInfo::exists(folder));
    SingleInstance instance;
    EXPECT_EQ(instance.becomePrimary(), SingleInstance::Role::primary);
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_TRUE(QFileInfo::exists(SingleInstance::socketPath()));
    EXPECT_TRUE(logMessages().isEmpty());
}

TEST_F(SingleInstanceFolderTest, OneOfOursOpenToOthersIsClosedToThem) {
    ASSERT_TRUE(QDir().mkpath(folder));
    // Set explicitly, as the umask would take bits away from what mkpath makes.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    SingleInstance instance;
    EXPECT_EQ(instance.becomePrimary(), SingleInstance::Role::primary);
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_TRUE(QFileInfo::exists(SingleInstance::socketPath()));
}

TEST_F(SingleInstanceFolderTest, ALinkOrAnotherUsersFolderIsRefusedForOneInTheCache) {
    const QString elsewhere = makeTempDir(QStringLiteral("elsewhere"));
    const QString cache = SingleInstance::cacheFolder();
    const struct {
        const char* what;
        // Puts the obstacle at the fallback folder's path and tells whether that worked; untouched
        // is the folder where a socket would end up if the obstacle were accepted.
        std::function<bool()> plant;
        QString untouched;
    } cases[] = {
        {"a link", [&] { return QFile::link(elsewhere, folder); }, elsewhere},
        {"another user's folder",
         [&] {
             return QDir().mkpath(folder) &&
                    ::chown(QFile::encodeName(folder).constData(), 65534, 65534) == 0;
         },
         folder},
    };
    for (const auto& c : cases) {
        // Cleared for each case, since the first message is taken to be this case's refusal.
        clearLog();
        ASSERT_TRUE(c.plant()) << c.what;
        {
            SingleInstance instance;
            EXPECT_EQ(instance.becomePrimary(), SingleInstance::Role::primary) << c.what;
            // Asked while the instance is alive: the path has to name the socket really in use,
            // which answers() then connects to.
            EXPECT_EQ(SingleInstance::socketPath(), cache + QStringLiteral("/pebblora.sock"))
                << c.what;
            // The replacement folder is held to the same privacy as the one under /tmp.
            EXPECT_EQ(modeOf(cache), 0700u) << c.what;
            EXPECT_TRUE(answers(SingleInstance::socketPath()))
                << c.what << ": a second launch finds this instance";
        }
        // Checked after the instance has ended. File permissions would not have stopped this
        // process from writing there, so an empty folder shows that the refusal did.
        EXPECT_TRUE(QDir(c.untouched).isEmpty()) << c.what << ": nothing made there";
        const QStringList messages = logMessages();
        ASSERT_FALSE(messages.isEmpty()) << c.what;
        EXPECT_TRUE(
            messages.first().startsWith(QStringLiteral("single instance folder refused ") + folder))
            << messages.first().toStdString();
        // The order matters. The first call takes away a link and does nothing to a real folder;
        // the second clears a real folder. Run the other way round, the second would go through
        // the link and empty its target.
        QFile::remove(folder);
        QDir(folder).removeRecursively();
    }
}

TEST_F(SingleInstanceFolderTest, WithEveryFolderRefusedTheAppStillRuns) {
    const QString elsewhere = makeTempDir(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QFile::link(elsewhere, folder));
    // Earlier tests may have made this folder, and a link cannot be created over an existing path.
    QDir(SingleInstance::cacheFolder()).removeRecursively();
    ASSERT_TRUE(QFile::link(elsewhere, SingleInstance::cacheFolder()));
    clearLog();
    {
        SingleInstance instance;
        EXPECT_EQ(instance.becomePrimary(), SingleInstance::Role::primary);
    }
    EXPECT_TRUE(QDir(elsewhere).isEmpty()) << "nothing goes through the links";
    const QStringList messages = logMessages();
    // Two refused folders and the closing line make three.
    ASSERT_EQ(messages.size(), 3) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(
        messages.last(),
        QStringLiteral("single instance socket unavailable, another instance cannot be found"));
    // With no instance to be found, quit reports just that and does not turn this launch into the
    // running instance.
    SingleInstance quitting;
    EXPECT_EQ(quitting.becomePrimary(SingleInstance::Command::quit),
              SingleInstance::Role::notRunning);
    // Takes the link away so that later tests get a real cache folder again.
    QFile::remove(SingleInstance::cacheFolder());
}
