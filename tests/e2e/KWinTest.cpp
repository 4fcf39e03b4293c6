// The real application on a virtual KWin Wayland session: it learns the window in front from
// a KWin script of its own, for native Wayland windows and X11 ones alike, and hears no one
// but KWin about it.

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QProcess>

#include "KWinSession.h"
#include "PebbloraProcess.h"
#include "Screenshots.h"
#include "support/TestSupport.h"

using e2e::dropScreenshot;
using e2e::KWinSession;
using e2e::PebbloraProcess;
using e2e::pictures;
using e2e::takeInventoryName;
using e2e::TestHome;
using namespace testing_support;

namespace {

// weston-terminal's app id, which KWin gives as its resource class and desktop file name.
const QString kTerminal = QStringLiteral("org.freedesktop.weston.wayland-terminal");

}  // namespace

TEST(KWin, EachScreenshotIsNamedAfterTheWindowInFrontAndOnlyKWinIsHeard) {
    KWinSession kwin;
    if (!kwin.unavailable().isEmpty()) GTEST_SKIP() << kwin.unavailable().toStdString();
    TestHome home;
    const QString folder = home.makeScreenshotFolder();
    ASSERT_FALSE(folder.isEmpty());
    const QString apps = home.root + QStringLiteral("/.local/share/applications");
    QDir().mkpath(apps);
    writeFile(apps + QLatin1Char('/') + kTerminal + QStringLiteral(".desktop"),
              "[Desktop Entry]\nType=Application\nName=Tide Notes\nExec=weston-terminal\n");
    ASSERT_TRUE(kwin.start(QStringLiteral("weston-terminal")));
    ASSERT_TRUE(kwin.start(QStringLiteral("xterm")));

    PebbloraProcess app(home);
    app.process().setProcessEnvironment(kwin.environment(home.environment()));
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("front application from "), 20000));
    EXPECT_TRUE(home.logMessages().contains(QStringLiteral("front application from kwin")))
        << home.logMessages().join(QLatin1Char('\n')).toStdString();

    const auto nameAfter = [&](const QString& resourceClass, const QString& original) {
        if (!kwin.activate(resourceClass)) return QString();
        // Let the report travel before the screenshot does.
        processEventsFor(std::chrono::milliseconds(300));
        return takeInventoryName(folder, original);
    };
    EXPECT_TRUE(nameAfter(kTerminal, QStringLiteral("Screenshot 1.png"))
                    .startsWith(QStringLiteral("tide-")));
    EXPECT_TRUE(nameAfter(QStringLiteral("xterm"), QStringLiteral("Screenshot 2.png"))
                    .startsWith(QStringLiteral("xterm-")));
    EXPECT_TRUE(nameAfter(kTerminal, QStringLiteral("Screenshot 3.png"))
                    .startsWith(QStringLiteral("tide-")));

    // Another client of the bus telling of a window is turned away, and changes nothing.
    // Named after the session's bus: a connection of an earlier run keeps its name.
    QDBusConnection other = QDBusConnection::connectToBus(
        kwin.busAddress(), QStringLiteral("not-kwin ") + kwin.busAddress());
    QString pebblora;
    for (const QString& name : other.interface()->registeredServiceNames().value())
        if (name.startsWith(QLatin1Char(':')) && other.interface()->servicePid(name).value() ==
                                                     static_cast<uint>(app.process().processId()))
            pebblora = name;
    ASSERT_FALSE(pebblora.isEmpty());
    QDBusMessage forged = QDBusMessage::createMethodCall(
        pebblora, QStringLiteral("/org/pebblora/Pebblora/ActiveWindow"),
        QStringLiteral("org.pebblora.Pebblora.ActiveWindow"), QStringLiteral("windowActivated"));
    forged << QStringLiteral(R"({"resourceClass":"forged","resourceName":"forged","pid":1})");
    const QDBusMessage reply = other.call(forged, QDBus::Block, 5000);
    // The refusal is the instance's answer: the report was turned away before it came.
    EXPECT_EQ(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
    ASSERT_TRUE(
        dropScreenshot(folder, QStringLiteral("Screenshot 4.png"), e2e::inventoryScreenshot()));
    ASSERT_TRUE(waitUntil(
        [&] {
            const QStringList names = pictures(folder);
            return names.size() == 1 && names.first().contains(QStringLiteral("kestrel"));
        },
        std::chrono::seconds(30)));
    EXPECT_TRUE(pictures(folder).first().startsWith(QStringLiteral("tide-")))
        << pictures(folder).first().toStdString();

    // Moved while in front, the window is told again where it is.
    QProcess monitor;
    monitor.start(QStringLiteral("dbus-monitor"), {QStringLiteral("--address"), kwin.busAddress(),
                                                   QStringLiteral("member='windowActivated'")});
    ASSERT_TRUE(monitor.waitForStarted());
    processEventsFor(std::chrono::milliseconds(300));  // until it listens
    ASSERT_TRUE(kwin.run(QStringLiteral("for (const w of windows())\n"
                                        "    if (String(w.resourceClass) === \"%1\") {\n"
                                        "        const g = w.frameGeometry;\n"
                                        "        g.x = 40; g.y = 50;\n"
                                        "        w.frameGeometry = g;\n"
                                        "    }\n")
                             .arg(kTerminal)));
    QByteArray told;
    EXPECT_TRUE(waitUntil([&] {
        told += monitor.readAllStandardOutput();
        return told.contains(R"("x":40,"y":50,)");
    })) << told.constData();
    monitor.kill();
    monitor.waitForFinished();
}
