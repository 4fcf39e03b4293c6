// The recent screenshots window of the real application under a real window manager: chosen
// from the tray icon's menu, shown in front, and a card's trash button clicked.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>

#include "RunningApp.h"
#include "Screenshots.h"
#include "StatusNotifierHost.h"
#include "WindowManager.h"
#include "X11Display.h"
#include "support/TestSupport.h"

using e2e::dropScreenshot;
using e2e::pictures;
using e2e::renderScreenshot;
using namespace testing_support;
using namespace std::chrono_literals;

namespace {

const QRegularExpression kUnnamed(
    QStringLiteral("^(Screenshot .*|[a-z0-9-]+-screen-\\d{8}-\\d{6}(-\\d+)?\\.png)$"));

// The top of the first card: the first pure white pixel below the header, where the
// window's own background is a pale blue.
std::optional<int> firstCardTop(const QImage& window) {
    const int x = window.width() / 2;
    for (int y = 40; y < window.height(); ++y)
        if (window.pixel(x, y) == qRgb(255, 255, 255)) return y;
    return std::nullopt;
}

using RecentWindow = e2e::RunningAppTest;

}  // namespace

TEST_F(RecentWindow, ChosenFromTheTrayMenuItShowsTheShotsAndTrashesFromACard) {
    e2e::X11Display x;
    ASSERT_TRUE(x.c);
    e2e::WindowManager wm(x);
    ASSERT_TRUE(wm.running) << "openbox did not start";
    e2e::StatusNotifierHost tray;
    ASSERT_TRUE(tray.isRunning()) << "no session bus";

    ASSERT_TRUE(launch());
    ASSERT_TRUE(waitUntil([&] { return !tray.registeredStatusNotifierItems().isEmpty(); }))
        << "the tray icon never reached the tray";

    const QStringList texts{QStringLiteral("Quarterly Revenue Report"),
                            QStringLiteral("Standup Meeting Notes"),
                            QStringLiteral("Design Review Agenda")};
    for (int i = 0; i < texts.size(); ++i) {
        ASSERT_TRUE(dropScreenshot(folder, QStringLiteral("Screenshot %1.png").arg(i),
                                   renderScreenshot({texts[i]}, 48)));
    }
    // Every shot has its name from its text before the window is opened.
    ASSERT_TRUE(waitUntil(
        [&] {
            const QStringList now = pictures(folder);
            if (now.size() != 3) return false;
            for (const QString& name : now)
                if (kUnnamed.match(name).hasMatch()) return false;
            return true;
        },
        45s))
        << pictures(folder).join(QLatin1Char(' ')).toStdString();

    // The welcome window comes up 0.35 s after launch: open the recent window after it, as a
    // user would, or the welcome window may arrive over it while it is looked at. The tray
    // panel bears the application's name as its title too: the welcome window is the one
    // normal window.
    ASSERT_TRUE(waitUntil(
        [&] { return x.findClientByClass("Pebblora", "_NET_WM_WINDOW_TYPE_NORMAL").has_value(); }));
    ASSERT_TRUE(tray.chooseMenuItem(QStringLiteral("Show Recent Screenshots")));
    std::optional<e2e::X11Display::Found> window;
    ASSERT_TRUE(waitUntil([&] {
        return (window = x.findClientByTitle(QStringLiteral("Recent Screenshots"))).has_value();
    }));
    EXPECT_EQ(window->geometry.size(), QSize(620, 460));
    EXPECT_TRUE(QRect(0, 0, 1920, 1080).contains(window->geometry));
    // The user asked for it: unlike the tray, it takes the focus.
    EXPECT_TRUE(waitUntil([&] { return x.activeWindow() == window->window; }));

    // Closed through the window manager, chosen again: shown where it was.
    x.requestClose(window->window);
    ASSERT_TRUE(waitUntil([&] {
        return !x.findClientByTitle(QStringLiteral("Recent Screenshots")).has_value();
    })) << "the close button did not hide it";
    EXPECT_TRUE(app->isRunning());
    const e2e::X11Display::Found first = *window;
    ASSERT_TRUE(tray.chooseMenuItem(QStringLiteral("Show Recent Screenshots")));
    ASSERT_TRUE(waitUntil([&] {
        return (window = x.findClientByTitle(QStringLiteral("Recent Screenshots"))).has_value();
    }));
    EXPECT_EQ(window->geometry, first.geometry);

    std::optional<int> cardTop;
    // A loaded machine can take a while to paint the window it has just mapped again.
    ASSERT_TRUE(waitUntil(
        [&] { return (cardTop = firstCardTop(x.grab(window->window))).has_value(); }, 20s))
        << "no card drawn";
    // PEBBLORA_RECENT_E2E_LOOK names a PNG for the whole screen at this point.
    if (const QString look = qEnvironmentVariable("PEBBLORA_RECENT_E2E_LOOK"); !look.isEmpty())
        x.grab(x.root).save(look);
    // Where the window manager has it now, so the click lands on the card just looked at.
    window = x.findClientByTitle(QStringLiteral("Recent Screenshots"));
    ASSERT_TRUE(window.has_value());
    // The trash button: the last of three 32-wide buttons, 10 inside the card, which is 24
    // inside the window; the card is 74 high.
    const QPoint trash = window->geometry.topLeft() +
                         QPoint(window->geometry.width() - 24 - 10 - 16, *cardTop - 1 + 37);
    QProcess click;
    click.start(QStringLiteral("xdotool"),
                {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(trash.x()),
                 QString::number(trash.y()), QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(click.waitForFinished(10000));
    ASSERT_EQ(click.exitCode(), 0);

    const QString trashFiles = home.root + QStringLiteral("/.local/share/Trash/files");
    ASSERT_TRUE(waitUntil([&] { return QDir(trashFiles).entryList(QDir::Files).size() == 1; }, 20s))
        << pictures(folder).join(QLatin1Char(' ')).toStdString();
    const QString trashed = QDir(trashFiles).entryList(QDir::Files).first();
    EXPECT_EQ(pictures(folder).size(), 2);
    EXPECT_FALSE(pictures(folder).contains(trashed));
    const QByteArray info = readFile(home.root + QStringLiteral("/.local/share/Trash/info/") +
                                     trashed + QStringLiteral(".trashinfo"));
    const QByteArray path =
        "Path=" + QUrl::toPercentEncoding(folder + QLatin1Char('/') + trashed, "/");
    EXPECT_TRUE(info.contains(path)) << info.toStdString();
    EXPECT_TRUE(app->isRunning());
}
