// The screenshot tools people use, each left at its own defaults in a fresh home with nothing
// stored for Pebblora: their captures are caught where they land and renamed from their text.
// A tool that is not installed is skipped with a message (scripts/install-deps installs them).

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include "PebbloraProcess.h"
#include "Screenshots.h"
#include "X11Display.h"
#include "support/TestSupport.h"

using e2e::PebbloraProcess;
using e2e::TestHome;
using namespace testing_support;

namespace {

class ToolDefaults : public ::testing::Test {
protected:
    void SetUp() override {
        // As a desktop login does: the user dirs, Pictures among them.
        QProcess dirs;
        dirs.setProcessEnvironment(home.environment());
        dirs.start(QStringLiteral("xdg-user-dirs-update"), {});
        if (!dirs.waitForFinished(10000) || dirs.exitCode() != 0 ||
            !QFile::exists(home.root + QStringLiteral("/.config/user-dirs.dirs")))
            writeFile(home.root + QStringLiteral("/.config/user-dirs.dirs"),
                      "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n");
        pictures = home.root + QStringLiteral("/Pictures");
        QDir().mkpath(pictures);
    }

    void TearDown() override {
        if (tool.state() != QProcess::NotRunning) {
            tool.kill();
            tool.waitForFinished(3000);
        }
    }

    static bool installed(const char* program) {
        return !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty();
    }

    // Pebblora watching, its welcome window shown, then a screen of text above everything.
    void launchAndCoverTheScreen() {
        app = std::make_unique<PebbloraProcess>(home);
        ASSERT_TRUE(app->start());
        ASSERT_TRUE(waitUntil(
            [&] {
                return home.logMessages().contains(QStringLiteral("watching ") + pictures +
                                                   QLatin1Char('/'));
            },
            std::chrono::seconds(10)));
        ASSERT_TRUE(x.c);
        ASSERT_TRUE(waitUntil(
            [&] {
                return x.findMappedWindow("Pebblora", "_NET_WM_WINDOW_TYPE_NORMAL").has_value();
            },
            std::chrono::seconds(10)))
            << "no welcome window";
        // Mapped after the welcome window and with no window manager to restack: on top.
        cover.setWindowFlags(Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
        cover.setStyleSheet(QStringLiteral("background: white"));
        cover.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        cover.setPixmap(QPixmap::fromImage(
            e2e::renderScreenshot({QStringLiteral("Quarterly revenue report")}, 48)));
        cover.setGeometry(0, 0, 1920, 1080);
        cover.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
    }

    // The tools with the system's own data (GSettings schemas, icons) and the test's home.
    QProcessEnvironment toolEnvironment() const {
        QProcessEnvironment env = home.environment();
        env.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/local/share:/usr/share"));
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), QStringLiteral("/etc/xdg"));
        return env;
    }

    void run(const char* program, const QStringList& arguments) {
        tool.setProcessEnvironment(toolEnvironment());
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(QString::fromLatin1(program), arguments);
        ASSERT_TRUE(tool.waitForStarted(10000));
    }

    // xdotool's answer; empty when it failed.
    QString xdotool(const QStringList& arguments) {
        QProcess p;
        p.setProcessEnvironment(toolEnvironment());
        p.start(QStringLiteral("xdotool"), arguments);
        if (!p.waitForFinished(15000) || p.exitCode() != 0) return {};
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    // The newest visible window whose title matches; waits for it.
    QString dialog(const QString& titlePattern) {
        QString id;
        waitUntil(
            [&] {
                const QStringList ids =
                    xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                             QStringLiteral("--name"), titlePattern})
                        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                if (!ids.isEmpty()) id = ids.last();
                return !id.isEmpty();
            },
            std::chrono::seconds(20));
        return id;
    }

    // A save dialog takes its preset folder and name with Return.
    void acceptSaveDialog(const QString& titlePattern) {
        const QString window = dialog(titlePattern);
        ASSERT_FALSE(window.isEmpty())
            << "no save dialog; the tool said: " << tool.readAll().toStdString();
        processEventsFor(std::chrono::milliseconds(500));  // its file list settles
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        xdotool(
            {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("Return")});
    }

    // The tool's shot lands in Pictures under the tool's name and ends up named from its text.
    void expectRenamedFromItsText(const QRegularExpression& toolName) {
        QStringList seen;
        const bool renamed = waitUntil(
            [&] {
                for (const QString& name : e2e::pictures(pictures))
                    if (!seen.contains(name)) seen.append(name);
                const QStringList now = e2e::pictures(pictures);
                return now.size() == 1 && now.first().contains(QStringLiteral("revenue"));
            },
            std::chrono::seconds(40));
        EXPECT_TRUE(renamed) << "in Pictures: " << seen.join(QLatin1Char(' ')).toStdString()
                             << "; the tool said: " << tool.readAll().toStdString();
        bool caughtUnderToolName = false;
        for (const QString& line : home.logMessages())
            if (line.startsWith(QStringLiteral("detected ") + pictures + QLatin1Char('/')))
                caughtUnderToolName |=
                    toolName.match(line.section(QLatin1Char('/'), -1)).hasMatch();
        EXPECT_TRUE(caughtUnderToolName)
            << home.logMessages().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(app->isRunning());
    }

    TestHome home;
    QString pictures;
    e2e::X11Display x;
    QLabel cover;
    QProcess tool;
    std::unique_ptr<PebbloraProcess> app;
};

}  // namespace

TEST_F(ToolDefaults, GnomeScreenshot) {
    if (!installed("gnome-screenshot")) GTEST_SKIP() << "gnome-screenshot is not installed";
    launchAndCoverTheScreen();
    run("gnome-screenshot", {});
    ASSERT_TRUE(tool.waitForFinished(30000));
    expectRenamedFromItsText(QRegularExpression(
        QStringLiteral(R"(^Screenshot from \d{4}-\d\d-\d\d \d\d-\d\d-\d\d\.png$)")));
}

TEST_F(ToolDefaults, Spectacle) {
    if (!installed("spectacle")) GTEST_SKIP() << "spectacle (kde-spectacle) is not installed";
    launchAndCoverTheScreen();
    // Full screen, in the background, without a notification: its own command-line capture.
    run("spectacle", {QStringLiteral("-b"), QStringLiteral("-f"), QStringLiteral("-n")});
    ASSERT_TRUE(tool.waitForFinished(40000));
    expectRenamedFromItsText(
        QRegularExpression(QStringLiteral(R"(^Screenshot_\d{8}_\d{6}\.png$)")));
}

TEST_F(ToolDefaults, Flameshot) {
    if (!installed("flameshot")) GTEST_SKIP() << "flameshot is not installed";
    launchAndCoverTheScreen();
    // No settings yet: it asks where to save, offering Pictures and a dated name.
    run("flameshot", {QStringLiteral("full")});
    acceptSaveDialog(QStringLiteral("^Save screenshot"));
    expectRenamedFromItsText(
        QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\d_\d\d-\d\d(_\d+)?\.png$)")));
}

TEST_F(ToolDefaults, XfceScreenshooter) {
    if (!installed("xfce4-screenshooter")) GTEST_SKIP() << "xfce4-screenshooter is not installed";
    if (!installed("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    launchAndCoverTheScreen();
    run("xfce4-screenshooter", {QStringLiteral("-f")});
    // First what to do with the shot ("Save" is chosen): OK, at the dialog's bottom right.
    const QString actions = dialog(QStringLiteral("^Screenshot$"));
    ASSERT_FALSE(actions.isEmpty()) << tool.readAll().toStdString();
    processEventsFor(std::chrono::milliseconds(500));  // its buttons laid out
    const QString geometry = xdotool({QStringLiteral("getwindowgeometry"), actions});
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral(R"(Geometry: (\d+)x(\d+))")).match(geometry);
    ASSERT_TRUE(size.hasMatch()) << geometry.toStdString();
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), actions,
             QString::number(size.captured(1).toInt() - 40),
             QString::number(size.captured(2).toInt() - 18), QStringLiteral("click"),
             QStringLiteral("1")});
    acceptSaveDialog(QStringLiteral("^Save screenshot as"));
    expectRenamedFromItsText(
        QRegularExpression(QStringLiteral(R"(^Screenshot_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.png$)")));
}
