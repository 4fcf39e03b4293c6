// Revealing a file through FileManager1 on a session bus of the test's own.

#include "host/desktop/FileBrowserReveal.h"

#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include "support/TestSupport.h"

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

// A private dbus-daemon for one test.
class PrivateBus final {
public:
    // On any failure the address stays empty, which SetUp turns into a skip instead of a failed
    // test.
    PrivateBus() {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) return;
        // Without forking the daemon stays this process's own child, so kill() in the destructor
        // reaches it. The address is printed on standard output, where readLine picks it up.
        m_process.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                 QStringLiteral("--print-address=1")});
        if (!m_process.waitForStarted(5000) || !m_process.waitForReadyRead(5000)) return;
        address = QString::fromUtf8(m_process.readLine()).trimmed();
    }
    // Qt keeps connections by name for the whole process. Dropping them lets the next test use the
    // same names for a new bus, and doing it first means they are not cut off by the daemon's end.
    ~PrivateBus() {
        for (const QString& name : m_names) QDBusConnection::disconnectFromBus(name);
        m_process.kill();
        m_process.waitForFinished(3000);
    }
    // Each name gets a connection of its own, so the client and the file manager are separate
    // peers and their messages pass through the daemon.
    QDBusConnection connect(const QString& name) {
        m_names << name;
        return QDBusConnection::connectToBus(address, name);
    }
    QString address;

private:
    QProcess m_process;
    QStringList m_names;
};

// Stands in for the file browser; answers ShowItems after `replyAfter`, or with an error.
class FakeFileManager final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    std::chrono::milliseconds replyAfter{0};
    bool refuse = false;
    QStringList shown;
    bool replied = false;

public Q_SLOTS:
    void ShowItems(const QStringList& uris, const QString& startupId) {
        Q_UNUSED(startupId);
        shown << uris;
        // Stops Qt from answering by itself when the slot returns. The call and the connection are
        // copied here because QDBusContext offers them only while the slot runs, and the timer
        // fires later.
        setDelayedReply(true);
        const QDBusMessage call = message();
        QDBusConnection bus = connection();
        QTimer::singleShot(replyAfter, this, [this, call, bus]() mutable {
            bus.send(refuse ? call.createErrorReply(QStringLiteral("org.example.Refused"),
                                                    QStringLiteral("no"))
                            : call.createReply());
            // Set once the reply is handed to the bus, so a test can wait for it before checking
            // what follows.
            replied = true;
        });
    }
};

// Records what would have been opened in a file browser window.
class OpenedFolders final : public QObject {
    Q_OBJECT
public:
    // QDesktopServices now passes file URLs to the open slot, found by its name, instead of
    // starting a real program. The handler is process-wide, so the destructor has to take it back.
    OpenedFolders() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedFolders() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl& url) { urls << url; }
};

class FileBrowserRevealTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (bus.address.isEmpty()) GTEST_SKIP() << "no dbus-daemon to run a session bus";
        folder = makeTempDir(QStringLiteral("shots"));
        // The space in the name makes the encoding visible: the URI sent must hold %20.
        shot = QUrl::fromLocalFile(folder + QStringLiteral("/quarterly report.png"));
        client = std::make_unique<QDBusConnection>(bus.connect(QStringLiteral("client")));
        ASSERT_TRUE(client->isConnected());
    }

    // The object is registered before the service name, so whoever sees the name finds something
    // there to answer.
    void serveFileManager() {
        QDBusConnection service = bus.connect(QStringLiteral("file-manager"));
        ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/FileManager1"),
                                           &fileManager, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    }

    // Declared first and so destroyed last: the client, the fake and the URL handler are gone
    // before the daemon is killed.
    PrivateBus bus;
    std::unique_ptr<QDBusConnection> client;
    FakeFileManager fileManager;
    OpenedFolders opened;
    QString folder;
    QUrl shot;
};

}  // namespace

// No service is registered on the bus here, so the call has nobody of the test's own to answer it.
TEST_F(FileBrowserRevealTest, WithoutAFileManagerTheFilesOwnFolderOpens) {
    host::FileBrowserReveal reveal(*client);
    reveal.reveal(shot);
    ASSERT_TRUE(waitUntil([&] { return !opened.urls.isEmpty(); }, 5s));
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl::fromLocalFile(folder)});
}

TEST_F(FileBrowserRevealTest, ASlowFileManagerNeitherBlocksNorGetsASecondWindow) {
    serveFileManager();
    // Longer than the 1500 ms allowed to reveal() below, so a call that waited for the reply would
    // go over the limit.
    fileManager.replyAfter = 2000ms;
    host::FileBrowserReveal reveal(*client);
    QElapsedTimer clock;
    clock.start();
    reveal.reveal(shot);
    EXPECT_LT(clock.elapsed(), 1500) << "the call must not wait for the browser's reply";

    ASSERT_TRUE(waitUntil([&] { return !fileManager.shown.isEmpty(); }, 5s));
    // Exactly one URI, in encoded form, which also shows that the request was not sent twice.
    EXPECT_EQ(fileManager.shown, QStringList{shot.toString(QUrl::FullyEncoded)});
    ASSERT_TRUE(waitUntil([&] { return fileManager.replied; }, 5s));
    // The late reply reaches the client, and nothing opens on it.
    processEventsFor(200ms);
    EXPECT_TRUE(opened.urls.isEmpty());
}

TEST_F(FileBrowserRevealTest, AnErrorReplyOpensTheFilesOwnFolder) {
    serveFileManager();
    fileManager.refuse = true;
    host::FileBrowserReveal reveal(*client);
    reveal.reveal(shot);
    ASSERT_TRUE(waitUntil([&] { return !opened.urls.isEmpty(); }, 5s));
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl::fromLocalFile(folder)});
    // The refusal came from the fake itself, and the request was not repeated after it.
    EXPECT_EQ(fileManager.shown.size(), 1);
}

#include "FileBrowserRevealTest.moc"
