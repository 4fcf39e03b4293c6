// A look at the welcome window under a real X server, in both thumbnail states, captured
// from the screen. Runs only when PEBBLORA_WELCOME_LOOK names the PNG to write (the second
// state goes beside it with "-off" before the suffix), e.g.
//   PEBBLORA_E2E=1 QT_QPA_PLATFORM=xcb PEBBLORA_WELCOME_LOOK=/tmp/welcome.png
//   xvfb-run -a -s "-screen 0 1280x1000x24" test_welcome --gtest_filter='WelcomeLook*'

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "support/TestSupport.h"
#include "welcome/WelcomeWindow.h"

TEST(WelcomeLook, BothStatesOnARealScreen) {
    const QString output = qEnvironmentVariable("PEBBLORA_WELCOME_LOOK");
    if (output.isEmpty() || QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "set PEBBLORA_WELCOME_LOOK and run under an X server";
    const QFileInfo info(output);
    for (const bool instant : {true, false}) {
        WelcomeSnapshot snapshot;
        snapshot.folder = QUrl::fromLocalFile(QStringLiteral("/home/ada/Pictures/Screenshots/"));
        snapshot.thumbnailDisabled = instant;
        snapshot.loginItemEnabled = !instant;
        snapshot.copyBehavior = instant ? CopyBehavior::none : CopyBehavior::imageAndFile;
        WelcomeWindow window(snapshot);
        window.present();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        testing_support::processEventsFor(std::chrono::milliseconds(300));
        const QString path = instant ? output
                                     : info.path() + QLatin1Char('/') + info.completeBaseName() +
                                           QStringLiteral("-off.") + info.suffix();
        ASSERT_TRUE(window.screen()->grabWindow(0).save(path));
        std::printf("%s: window %d,%d %dx%d\n", qPrintable(path), window.x(), window.y(),
                    window.width(), window.height());
    }
}
