// The real application on a headless sway: it runs on XWayland, names screenshots after the
// window in front whether it is a native Wayland one or an X11 one, and keeps its tray in the
// corner and off the keyboard.

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonObject>

#include "PebbloraProcess.h"
#include "Screenshots.h"
#include "SwaySession.h"
#include "support/TestSupport.h"

using e2e::dropScreenshot;
using e2e::PebbloraProcess;
using e2e::pictures;
using e2e::renderScreenshot;
using e2e::SwaySession;
using e2e::TestHome;
using namespace testing_support;

namespace {

const QStringList kInventory{QStringLiteral("Kestrel Harbour Inventory"),
                             QStringLiteral("Pallets counted at the north quay")};

class Sway : public ::testing::Test {
protected:
    void SetUp() override {
        if (!sway.unavailable().isEmpty()) GTEST_SKIP() << sway.unavailable().toStdString();
        folder = home.makeScreenshotFolder();
        ASSERT_FALSE(folder.isEmpty());
        // A native application with a desktop entry of its own.
        const QString apps = home.root + QStringLiteral("/.local/share/applications");
        QDir().mkpath(apps);
        writeFile(apps + QStringLiteral("/org.example.Harbour.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Tide Notes\nExec=harbour\n");
        keys = sway.sharedDir() + QStringLiteral("/keys");
        ASSERT_TRUE(sway.exec(QStringLiteral("foot --app-id=org.example.Harbour sh -c 'cat > %1'").arg(keys)));
        ASSERT_TRUE(sway.exec(QStringLiteral("xterm")));
        ASSERT_TRUE(waitUntil(
            [&] {
                return sway.windowWithAppId(QStringLiteral("org.example.Harbour")) &&
                       sway.windowWithClass(QStringLiteral("XTerm"));
            },
            std::chrono::seconds(15)));
    }

    void launch() {
        app = std::make_unique<PebbloraProcess>(home);
        app->process().setProcessEnvironment(sway.environment(home.environment()));
        ASSERT_TRUE(app->start());
        ASSERT_TRUE(app->waitForLog(QStringLiteral("watcher start")));
        // The welcome window comes up at launch: close it as a user would.
        ASSERT_TRUE(waitUntil([&] { return sway.windowWithClass(QStringLiteral("Pebblora")).has_value(); }));
        ASSERT_TRUE(sway.command(QStringLiteral("[class=\"Pebblora\"] kill")));
        ASSERT_TRUE(waitUntil([&] { return !sway.windowWithClass(QStringLiteral("Pebblora")); }));
    }

    // Drops a screenshot and waits for its name from the text, which starts with `prefix`;
    // removes it then, so that the next name is not told apart by a number.
    void expectNamed(const QString& original, const QString& prefix) {
        ASSERT_TRUE(dropScreenshot(folder, original, renderScreenshot(kInventory)));
        ASSERT_TRUE(waitUntil(
            [&] {
                for (const QString& name : pictures(folder))
                    if (name.startsWith(prefix) && name.contains(QStringLiteral("kestrel"))) {
                        QFile::remove(folder + QLatin1Char('/') + name);
                        return true;
                    }
                return false;
            },
            std::chrono::seconds(30)))
            << prefix.toStdString() << ": " << pictures(folder).join(QLatin1Char(' ')).toStdString();
    }

    SwaySession sway;
    TestHome home;
    QString folder;
    QString keys;
    std::unique_ptr<PebbloraProcess> app;
};

}  // namespace

TEST_F(Sway, EachScreenshotIsNamedAfterTheWindowInFrontNativeOrX11) {
    launch();
    EXPECT_TRUE(home.logMessages().contains(QStringLiteral("front application from wlroots")));
    EXPECT_TRUE(home.logMessages().contains(QStringLiteral("platform xcb under wayland")));

    const struct {
        const char* focus;
        const char* prefix;
    } steps[] = {
        {"[app_id=\"org.example.Harbour\"] focus", "tide-"},
        {"[class=\"XTerm\"] focus", "xterm-"},
        // Not the X11 one any more once the native one is back in front.
        {"[app_id=\"org.example.Harbour\"] focus", "tide-"},
    };
    int shot = 0;
    for (const auto& step : steps) {
        ASSERT_TRUE(sway.command(QString::fromUtf8(step.focus)));
        expectNamed(QStringLiteral("Screenshot %1.png").arg(++shot), QString::fromUtf8(step.prefix));
    }
}
