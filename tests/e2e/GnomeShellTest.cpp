// The real application on a headless GNOME Shell on Wayland: without its Shell extension it
// names a screenshot of a native window without an application (nothing tells which one it
// is) and puts the extension in place; after the next login the extension tells it the
// focused window, native Wayland or X11.

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>

#include "GnomeSession.h"
#include "PebbloraProcess.h"
#include "Screenshots.h"
#include "host/DesktopEntries.h"
#include "host/desktop/GnomeShellActiveApplication.h"
#include "support/TestSupport.h"

using e2e::GnomeSession;
using e2e::PebbloraProcess;
using e2e::takeInventoryName;
using e2e::TestHome;
using namespace testing_support;

namespace {

const QString kTerminal = QStringLiteral("org.freedesktop.weston.wayland-terminal");
const QString kUuid = QString::fromLatin1(host::GnomeShellActiveApplication::kUuid);

}  // namespace

TEST(GnomeShell, WithoutTheExtensionNoStaleNameAndAfterTheNextLoginTheFocusedWindowNamesIt) {
    TestHome home;
    const QString folder = home.makeScreenshotFolder();
    ASSERT_FALSE(folder.isEmpty());
    const QString dataHome = home.root + QStringLiteral("/.local/share");
    QDir().mkpath(dataHome + QStringLiteral("/applications"));
    writeFile(dataHome + QStringLiteral("/applications/") + kTerminal + QStringLiteral(".desktop"),
              "[Desktop Entry]\nType=Application\nName=Tide Notes\nExec=weston-terminal\n");
    const QString extension = dataHome + QStringLiteral("/gnome-shell/extensions/") + kUuid;

    {
        // The first login: the extension is not there yet.
        GnomeSession gnome(dataHome, {kUuid});
        if (!gnome.unavailable().isEmpty()) GTEST_SKIP() << gnome.unavailable().toStdString();
        PebbloraProcess app(home);
        app.process().setProcessEnvironment(gnome.environment(home.environment()));
        ASSERT_TRUE(app.start());
        ASSERT_TRUE(app.waitForLog(QStringLiteral("front application from "), 20000));
        EXPECT_TRUE(home.logMessages().contains(QStringLiteral("front application from x11")));
        EXPECT_TRUE(QFile::exists(extension + QStringLiteral("/extension.js")));
        EXPECT_TRUE(
            readFile(extension + QStringLiteral("/metadata.json")).contains("shell-version"));

        // Each window started takes a moment to come up and take the focus; the shell tells
        // the test nothing of it.
        ASSERT_TRUE(gnome.start(QStringLiteral("xterm")));
        processEventsFor(std::chrono::milliseconds(1500));
        EXPECT_TRUE(takeInventoryName(folder, QStringLiteral("Screenshot 1.png"))
                        .startsWith(QStringLiteral("xterm-")));
        // A native window in front: not named after the X11 one that was.
        ASSERT_TRUE(gnome.start(QStringLiteral("weston-terminal")));
        processEventsFor(std::chrono::milliseconds(1500));
        EXPECT_TRUE(takeInventoryName(folder, QStringLiteral("Screenshot 2.png"))
                        .startsWith(QStringLiteral("kestrel-")));
    }

    // The next login loads it.
    GnomeSession gnome(dataHome, {kUuid});
    ASSERT_TRUE(gnome.unavailable().isEmpty()) << gnome.unavailable().toStdString();
    // Once the shell has turned it on (then the app hears it from the start).
    // Named after the session's bus: a connection of an earlier run keeps its name.
    QDBusConnection bus = QDBusConnection::connectToBus(
        gnome.busAddress(), QStringLiteral("gnome-e2e-test ") + gnome.busAddress());
    ASSERT_TRUE(waitUntil(
        [&] {
            return bus.call(QDBusMessage::createMethodCall(
                                QStringLiteral("org.gnome.Shell"),
                                QStringLiteral("/org/pebblora/Pebblora/FocusedWindow"),
                                QStringLiteral("org.pebblora.Pebblora.FocusedWindow"),
                                QStringLiteral("Get")))
                       .type() == QDBusMessage::ReplyMessage;
        },
        std::chrono::seconds(20)));
    QFile::remove(home.logPath());
    PebbloraProcess app(home);
    app.process().setProcessEnvironment(gnome.environment(home.environment()));
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("front application from "), 20000));
    EXPECT_TRUE(home.logMessages().contains(QStringLiteral("front application from gnome-shell")))
        << home.logMessages().join(QLatin1Char('\n')).toStdString();

    ASSERT_TRUE(gnome.start(QStringLiteral("weston-terminal")));
    processEventsFor(std::chrono::milliseconds(1500));
    EXPECT_TRUE(takeInventoryName(folder, QStringLiteral("Screenshot 3.png"))
                    .startsWith(QStringLiteral("tide-")));
    ASSERT_TRUE(gnome.start(QStringLiteral("xterm")));
    processEventsFor(std::chrono::milliseconds(1500));
    EXPECT_TRUE(takeInventoryName(folder, QStringLiteral("Screenshot 4.png"))
                    .startsWith(QStringLiteral("xterm-")));
    // The shell draws an X11 window's title bar: its own area lies inside the frame. Resized
    // while in front, it is told again.
    const host::DesktopEntries entries;
    QString report;
    const auto focused = [&] {
        report = bus.call(QDBusMessage::createMethodCall(
                              QStringLiteral("org.gnome.Shell"),
                              QStringLiteral("/org/pebblora/Pebblora/FocusedWindow"),
                              QStringLiteral("org.pebblora.Pebblora.FocusedWindow"),
                              QStringLiteral("Get")))
                     .arguments()
                     .value(0)
                     .toString();
        const auto app =
            host::GnomeShellActiveApplication::applicationFromReport(report.toUtf8(), entries);
        return app && app->window ? *app->window : host::FrontWindow{};
    };
    const auto inside = [](const host::FrontWindow& window) {
        return !window.content.isEmpty() && window.frame.contains(window.content) &&
               window.content.height() < window.frame.height();
    };
    EXPECT_TRUE(inside(focused())) << report.toStdString();
    const int width = focused().content.width();
    ASSERT_TRUE(gnome.start(QStringLiteral("xdotool"),
                            {QStringLiteral("search"), QStringLiteral("--class"),
                             QStringLiteral("xterm"), QStringLiteral("windowsize"),
                             QStringLiteral("%@"), QStringLiteral("700"), QStringLiteral("420")}));
    EXPECT_TRUE(waitUntil([&] { return focused().content.width() > width + 100; }))
        << report.toStdString();
    EXPECT_TRUE(inside(focused())) << report.toStdString();
    // A native window again (a new one: closing xterm would hand the focus to our own
    // welcome window, which never changes the name).
    ASSERT_TRUE(gnome.start(QStringLiteral("weston-terminal")));
    processEventsFor(std::chrono::milliseconds(1500));
    const QString fifth = takeInventoryName(folder, QStringLiteral("Screenshot 5.png"));
    EXPECT_TRUE(fifth.startsWith(QStringLiteral("tide-"))) << fifth.toStdString();
}
