// The welcome window on a 1366x768 screen under openbox: its whole frame on the screen,
// its content scrolled to "Done" with the wheel, and Escape closing it as Done does.

#include <gtest/gtest.h>

#include "OwnDisplay.h"
#include "PebbloraProcess.h"
#include "X11Display.h"
#include "support/TestSupport.h"

using e2e::PebbloraProcess;
using testing_support::waitUntil;
using namespace std::chrono_literals;

using SmallScreen = e2e::OwnDesktopTest;

TEST_F(SmallScreen, TheWelcomeWindowStaysWholeOnItAndScrollsToDone) {
    if (!startDesktop(e2e::OwnDisplay::xvfb(QSize(1366, 768)))) return;
    e2e::X11Display& x = *desktop->x;
    const e2e::OwnDisplay* display = desktop->display.get();

    PebbloraProcess app(home);
    ASSERT_TRUE(app.start());
    std::optional<e2e::X11Display::Found> window = welcomeWindow();
    ASSERT_TRUE(window);
    const QRect frame = x.frame(*window);
    EXPECT_TRUE(QRect(0, 0, 1366, 768).contains(frame))
        << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
        << frame.height();
    EXPECT_GT(frame.top(), 0 - 1) << "the title bar is on the screen";
    EXPECT_EQ(window->geometry.width(), 620);
    EXPECT_LT(window->geometry.height(), 886);
    // PEBBLORA_SMALL_E2E_LOOK names a PNG for the screen as the user first sees it, and one
    // beside it ("-end") once scrolled to the bottom.
    const QString look = qEnvironmentVariable("PEBBLORA_SMALL_E2E_LOOK");
    const auto saveLook = [&](const QString& suffix) {
        if (look.isEmpty()) return;
        waitUntil([&] {
            const QImage shown = x.grab(window->window);
            return !shown.isNull() && shown.pixel(300, 300) != qRgb(0, 0, 0);
        });
        x.grab(x.root).save(QString(look).replace(QStringLiteral(".png"), suffix + ".png"));
    };
    saveLook(QString());

    // Wheel down over the window's middle, then click "Done" at the bottom of the content,
    // 96 wide and centred, 22 above the bottom edge.
    const QRect client = window->geometry;
    QStringList wheel{QStringLiteral("mousemove"), QStringLiteral("--sync"),
                      QString::number(client.left() + 60), QString::number(client.center().y())};
    for (int i = 0; i < 15; ++i)
        wheel << QStringLiteral("click") << QStringLiteral("5") << QStringLiteral("sleep")
              << QStringLiteral("0.03");
    ASSERT_TRUE(display->run(QStringLiteral("xdotool"), wheel));
    testing_support::processEventsFor(500ms);  // the window takes the wheel; it shows no sign
    saveLook(QStringLiteral("-end"));
    const QPoint done(client.left() + 300, client.bottom() - 22 - 8);
    ASSERT_TRUE(display->run(
        QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(done.x()),
         QString::number(done.y()), QStringLiteral("click"), QStringLiteral("1")}));
    ASSERT_TRUE(waitUntil([&] { return !x.findClientByTitle(QStringLiteral("Pebblora")); }))
        << "Done was not reached";

    // Shown again where it was; Escape closes it.
    ASSERT_EQ(home.pebblora({QStringLiteral("--show-status")}), 0);
    ASSERT_TRUE(window = welcomeWindow());
    EXPECT_EQ(window->geometry, client);
    ASSERT_TRUE(waitUntil([&] { return x.activeWindow() == window->window; }));
    ASSERT_TRUE(
        display->run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")}));
    EXPECT_TRUE(waitUntil([&] { return !x.findClientByTitle(QStringLiteral("Pebblora")); }))
        << "Escape did not close it";
    EXPECT_TRUE(app.isRunning());
}
