// The real application on a headless sway: it runs on XWayland, names screenshots after the
// window in front whether it is a native Wayland one or an X11 one, and keeps its tray in the
// corner and off the keyboard.

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include "PebbloraProcess.h"
#include "Screenshots.h"
#include "SwaySession.h"
#include "VirtualPointer.h"
#include "support/TestSupport.h"

using e2e::dropScreenshot;
using e2e::PebbloraProcess;
using e2e::pictures;
using e2e::swayRect;
using e2e::SwaySession;
using e2e::takeInventoryName;
using e2e::TestHome;
using namespace testing_support;

namespace {

// What sway tells of a window, for a failure's message.
std::string described(const std::optional<QJsonObject>& window) {
    if (!window) return "no such window";
    const QJsonObject w = *window;
    return QJsonDocument(
               QJsonObject{{QStringLiteral("rect"), w.value(QStringLiteral("rect"))},
                           {QStringLiteral("visible"), w.value(QStringLiteral("visible"))},
                           {QStringLiteral("sticky"), w.value(QStringLiteral("sticky"))},
                           {QStringLiteral("focused"), w.value(QStringLiteral("focused"))}})
        .toJson(QJsonDocument::Compact)
        .toStdString();
}

const QString kTerminal = QStringLiteral("org.example.Harbour");
// 44 px from the bottom-right corner, one row high.
const QRect kOneRow(1256, 948, 620, 88);
// What a loaded machine may take for sway or the application to answer.
constexpr std::chrono::seconds kSlowMachine(20);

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
        ASSERT_TRUE(sway.exec(
            QStringLiteral("foot --app-id=org.example.Harbour sh -c 'cat > %1'").arg(keys)));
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
        ASSERT_TRUE(
            waitUntil([&] { return sway.windowWithClass(QStringLiteral("Pebblora")).has_value(); },
                      kSlowMachine));
        ASSERT_TRUE(sway.command(QStringLiteral("[class=\"Pebblora\"] kill")));
        ASSERT_TRUE(waitUntil([&] { return !sway.windowWithClass(QStringLiteral("Pebblora")); },
                              kSlowMachine));
    }

    QString focusedAppId() const {
        const auto w = sway.focusedWindow();
        return w ? w->value(QStringLiteral("app_id")).toString() : QString();
    }

    std::optional<QJsonObject> panel() const {
        return sway.findWindow([](const QJsonObject& w) {
            const QJsonObject x11 = w.value(QStringLiteral("window_properties")).toObject();
            return x11.value(QStringLiteral("class")) == QStringLiteral("Pebblora") &&
                   x11.value(QStringLiteral("window_type")) == QStringLiteral("utility");
        });
    }

    // Waits until the panel is shown where it should be for one row on a 1920x1080 screen, on
    // every workspace. Its rows may leave before a failed wait ends: `lastPanelSeen` then tells
    // where it was.
    bool panelComesToTheCorner() {
        lastPanelSeen = "never seen";
        return waitUntil(
            [&] {
                const auto p = panel();
                if (p) lastPanelSeen = described(p);
                return p && swayRect(*p) == kOneRow &&
                       p->value(QStringLiteral("visible")).toBool() &&
                       p->value(QStringLiteral("sticky")).toBool();
            },
            kSlowMachine);
    }

    SwaySession sway;
    TestHome home;
    QString folder;
    QString keys;
    std::unique_ptr<PebbloraProcess> app;
    std::string lastPanelSeen;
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
        ASSERT_TRUE(waitUntil([&] { return sway.command(QString::fromUtf8(step.focus)); }));
        const QString named =
            takeInventoryName(folder, QStringLiteral("Screenshot %1.png").arg(++shot));
        EXPECT_TRUE(named.startsWith(QString::fromUtf8(step.prefix)))
            << step.prefix << ": " << named.toStdString();
    }
}

TEST_F(Sway, TheTrayKeepsItsCornerOnEveryWorkspaceAndTheKeyboardOnlyWhenClicked) {
    launch();
    // On a loaded machine sway may refuse a focus command for a moment: ask again.
    ASSERT_TRUE(waitUntil(
        [&] { return sway.command(QStringLiteral("[app_id=\"%1\"] focus").arg(kTerminal)); }));
    ASSERT_TRUE(
        dropScreenshot(folder, QStringLiteral("Screenshot 1.png"), e2e::inventoryScreenshot()));
    ASSERT_TRUE(panelComesToTheCorner()) << lastPanelSeen;
    EXPECT_EQ(focusedAppId(), kTerminal);

    // What the user types next goes on into the terminal.
    ASSERT_TRUE(sway.typeLine(QStringLiteral("xpebblora-keys")));
    EXPECT_TRUE(waitUntil([&] { return readFile(keys).contains("pebblora-keys"); }, kSlowMachine))
        << readFile(keys).constData();
    for (const QString& name : pictures(folder))
        EXPECT_FALSE(name.contains(QStringLiteral("keys"))) << name.toStdString();

    // The panel goes along to another workspace.
    ASSERT_TRUE(sway.command(QStringLiteral("workspace 2")));
    EXPECT_TRUE(panelComesToTheCorner()) << lastPanelSeen;
    ASSERT_TRUE(sway.command(QStringLiteral("workspace 1")));

    // A click in the name field gives it the keyboard.
    e2e::VirtualPointer pointer(sway.waylandDisplay());
    ASSERT_TRUE(pointer.isValid());
    ASSERT_TRUE(pointer.click(kOneRow.topLeft() + QPoint(250, 50)));
    ASSERT_TRUE(
        waitUntil([&] { return panel() && panel()->value(QStringLiteral("focused")).toBool(); },
                  kSlowMachine));
    ASSERT_TRUE(sway.typeLine(QStringLiteral("xtyped-by-hand")));
    EXPECT_TRUE(waitUntil(
        [&] {
            const QStringList names = pictures(folder);
            return names.size() == 1 && names.first().contains(QStringLiteral("by-hand"));
        },
        std::chrono::seconds(20)))
        << pictures(folder).join(QLatin1Char(' ')).toStdString();
}

TEST_F(Sway, TheTrayComesBackTheSameWayOnceItsRowsHaveLeft) {
    // Rows that leave soon.
    writeFile(home.root + QStringLiteral("/.config/pebblora/org.pebblora.Pebblora.json"),
              R"({"trayDuration": "fifteenSeconds"})");
    launch();
    ASSERT_TRUE(waitUntil(
        [&] { return sway.command(QStringLiteral("[app_id=\"%1\"] focus").arg(kTerminal)); }));
    ASSERT_TRUE(
        dropScreenshot(folder, QStringLiteral("Screenshot 1.png"), e2e::inventoryScreenshot()));
    ASSERT_TRUE(panelComesToTheCorner()) << lastPanelSeen;
    // Gone for good, not only missing from one look at sway's tree.
    ASSERT_TRUE(waitUntil(
        [&] {
            if (panel()) return false;
            processEventsFor(std::chrono::milliseconds(500));
            return !panel();
        },
        std::chrono::seconds(40)));
    // sway makes a new window of it each time it is shown again.
    ASSERT_TRUE(
        dropScreenshot(folder, QStringLiteral("Screenshot 2.png"), e2e::inventoryScreenshot()));
    EXPECT_TRUE(panelComesToTheCorner())
        << lastPanelSeen << "\n"
        << pictures(folder).join(QLatin1Char(' ')).toStdString() << "\n"
        << home.logMessages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(focusedAppId(), kTerminal);
}
