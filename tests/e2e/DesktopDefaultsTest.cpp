// The real application on a stock Linux desktop: the folder screenshot tools save into.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>

#include "PebbloraProcess.h"
#include "Screenshots.h"
#include "support/TestSupport.h"

using e2e::PebbloraProcess;
using e2e::TestHome;
using namespace testing_support;

// Screenshots does not exist when the application starts, so the test covers the step from
// watching the parent to taking files from the new subfolder. The parent's own pictures serve as
// the control: they hold the same readable text and would be renamed if the watcher took them.
TEST(DesktopDefaults, TheScreenshotsFolderMadeByTheFirstShotIsCaughtAndPhotosAreLeftAlone) {
    TestHome home;
    const QString pictures = home.root + QStringLiteral("/Pictures");
    const QString shots = pictures + QStringLiteral("/Screenshots");
    ASSERT_TRUE(QDir().mkpath(pictures));
    PebbloraProcess app(home);
    ASSERT_TRUE(app.start());
    // With Screenshots missing, the watch sits on its parent. Waiting for this line ensures that
    // the folder made below appears under a running watch.
    ASSERT_TRUE(waitUntil([&] {
        return home.logMessages().contains(QStringLiteral("watching ") + pictures +
                                           QLatin1Char('/'));
    }));
    // contains() on a string list compares whole entries, so the message has to be exactly this
    // text, closing slash included.
    EXPECT_TRUE(home.logMessages().contains(
        QStringLiteral("screenshot folder from pictures screenshots folder ") + shots +
        QLatin1Char('/')));

    // A photo and a saved picture in Pictures, then GNOME Shell's first shot, which makes its
    // folder only now.
    const QImage report = e2e::renderScreenshot({QStringLiteral("Quarterly revenue report")});
    ASSERT_TRUE(e2e::dropScreenshot(pictures, QStringLiteral("IMG_1234.png"), report));
    ASSERT_TRUE(e2e::dropScreenshot(pictures, QStringLiteral("holiday.png"), report));
    ASSERT_TRUE(QDir().mkpath(shots));
    const QString original = QStringLiteral("Screenshot From 2026-12-18 10-15-30.png");
    ASSERT_TRUE(e2e::dropScreenshot(shots, original, report));

    ASSERT_TRUE(waitUntil(
        [&] {
            // The original name has no "revenue" in it; the word comes from the text drawn in the
            // picture. The condition therefore cannot hold before the rename, and a size of 1
            // rules out a copy left beside the renamed file.
            const QStringList names = e2e::pictures(shots);
            return names.size() == 1 && names.first().contains(QStringLiteral("revenue"));
        },
        std::chrono::seconds(30)))
        << QDir(shots).entryList().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(home.logMessages().contains(QStringLiteral("detected ") + shots + QLatin1Char('/') +
                                            original));
    processEventsFor(std::chrono::milliseconds(500));  // time for the other folder to be taken
    EXPECT_EQ(e2e::pictures(pictures),
              (QStringList{QStringLiteral("IMG_1234.png"), QStringLiteral("holiday.png")}));
    // Screenshots lies inside Pictures, so its lines begin with the Pictures prefix too and the
    // second condition exempts them: "detected .../Pictures/Screenshots/a.png" passes, "detected
    // .../Pictures/holiday.png" fails.
    for (const QString& line : home.logMessages())
        EXPECT_FALSE(line.startsWith(QStringLiteral("detected ") + pictures + QLatin1Char('/')) &&
                     !line.startsWith(QStringLiteral("detected ") + shots))
            << line.toStdString();
}

// Changes the folder setting under a running application and expects the watch to follow without a
// restart.
TEST(DesktopDefaults, TheDefaultsToolMovesTheWatcherWhileRunning) {
    TestHome home;
    PebbloraProcess app(home);
    ASSERT_TRUE(app.start());
    // The first watch has to be up before the setting is written, or the application could simply
    // read the new value at its start and the test would prove nothing about a change.
    ASSERT_TRUE(app.waitForLog(QStringLiteral("watching ")));

    // The README's own advice, given while Pebblora runs.
    const QString chosen = home.root + QStringLiteral("/My Shots");
    ASSERT_TRUE(QDir().mkpath(chosen));
    ASSERT_EQ(home.defaults({QStringLiteral("write"), QStringLiteral("com.apple.screencapture"),
                             QStringLiteral("location"), QStringLiteral("~/My Shots")}),
              0);
    // The setting was written with a tilde and a space; the log has to show the full path under
    // the test's home. Waiting here also puts the watch in place before the picture is dropped.
    ASSERT_TRUE(app.waitForLog(QStringLiteral("watching ") + chosen + QLatin1Char('/')));
    ASSERT_TRUE(
        e2e::dropScreenshot(chosen, QStringLiteral("anything.png"),
                            e2e::renderScreenshot({QStringLiteral("Quarterly revenue report")})));
    EXPECT_TRUE(waitUntil(
        [&] {
            const QStringList names = e2e::pictures(chosen);
            return names.size() == 1 && names.first().contains(QStringLiteral("revenue"));
        },
        std::chrono::seconds(30)))
        << e2e::pictures(chosen).join(QLatin1Char(' ')).toStdString();
}

namespace {

// A headless Weston of the test's own, as the Wayland side of a session whose X11 side is the
// test's X server.
class HeadlessWeston final {
public:
    // Only launches the process; waitUntilListening() has to succeed before a client uses the
    // socket. WAYLAND_DISPLAY is removed so that no outer Wayland session reaches this compositor.
    explicit HeadlessWeston(const TestHome& home) : m_socket(QStringLiteral("wayland-pebblora")) {
        m_runtime = home.environment().value(QStringLiteral("XDG_RUNTIME_DIR"));
        QProcessEnvironment env = home.environment();
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        m_weston.setProcessEnvironment(env);
        m_weston.setProcessChannelMode(QProcess::MergedChannels);
        m_weston.start(QStringLiteral("weston"),
                       {QStringLiteral("--backend=headless-backend.so"),
                        QStringLiteral("--socket=") + m_socket, QStringLiteral("--idle-time=0"),
                        QStringLiteral("--no-config")});
    }
    // Asks politely for three seconds, then kills. The last wait collects a killed process before
    // QProcess is destroyed; after a normal exit it returns at once.
    ~HeadlessWeston() {
        m_weston.terminate();
        if (!m_weston.waitForFinished(3000)) m_weston.kill();
        m_weston.waitForFinished(3000);
    }
    HeadlessWeston(const HeadlessWeston&) = delete;
    HeadlessWeston& operator=(const HeadlessWeston&) = delete;

    // A started process does not accept clients yet, so this waits for the socket file in the
    // runtime folder as well.
    bool waitUntilListening() {
        return m_weston.waitForStarted(5000) &&
               waitUntil([&] { return QFile::exists(m_runtime + QLatin1Char('/') + m_socket); },
                         std::chrono::seconds(10));
    }
    // A bare name, which Wayland clients look up in XDG_RUNTIME_DIR: they need the same runtime
    // folder as Weston.
    const QString& socket() const { return m_socket; }

private:
    QString m_socket;
    QString m_runtime;
    QProcess m_weston;
};

}  // namespace

TEST(DesktopDefaults, RunsOnXWaylandInAWaylandSession) {
    if (QStandardPaths::findExecutable(QStringLiteral("weston")).isEmpty())
        GTEST_SKIP() << "weston is not installed";
    TestHome home;
    // Declared after the home, so it is destroyed first and Weston ends while its runtime folder's
    // owner still exists.
    HeadlessWeston weston(home);
    ASSERT_TRUE(weston.waitUntilListening()) << "weston's headless backend did not start";

    QProcessEnvironment session = home.environment();
    session.insert(QStringLiteral("WAYLAND_DISPLAY"), weston.socket());
    session.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    // The first run expects the xcb platform, which needs an X server beside the Wayland socket.
    ASSERT_FALSE(session.value(QStringLiteral("DISPLAY")).isEmpty());
    {
        // The inner scope destroys this process object before the second run starts with the same
        // home.
        PebbloraProcess app(home);
        app.process().setProcessEnvironment(session);
        ASSERT_TRUE(app.start());
        ASSERT_TRUE(app.waitForLog(QStringLiteral("platform ")));
        EXPECT_TRUE(home.logMessages().contains(QStringLiteral("platform xcb under wayland")))
            << home.logMessages().join(QLatin1Char('\n')).toStdString();
    }

    // A platform the user chose is kept.
    QFile::remove(home.logPath());
    session.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    PebbloraProcess app(home);
    app.process().setProcessEnvironment(session);
    ASSERT_TRUE(app.start());
    // The log was removed after the first run, so this wait cannot be met by that run's platform
    // line.
    ASSERT_TRUE(app.waitForLog(QStringLiteral("platform ")));
    EXPECT_TRUE(home.logMessages().contains(QStringLiteral("platform wayland")))
        << home.logMessages().join(QLatin1Char('\n')).toStdString();
}
