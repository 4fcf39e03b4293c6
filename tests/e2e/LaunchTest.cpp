// The real application under an X server: launch, the folder it watches, one instance per user.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QProcess>

#include "PebbloraProcess.h"
#include "support/TestSupport.h"

using e2e::PebbloraProcess;
using e2e::TestHome;

// Each check compares log messages with the line prefix already cut off, so what is matched is the
// bare text the application logged.
TEST(Launch, WritesItsLaunchLinesAndStaysUp) {
    TestHome home;
    PebbloraProcess app(home);
    ASSERT_TRUE(app.start());
    // Nothing stored: the folders the desktop's screenshot tools save into.
    const QStringList watching{
        QStringLiteral("watching ") + home.root + QStringLiteral("/Pictures/Screenshots/"),
        QStringLiteral("watching ") + home.root + QStringLiteral("/Pictures/")};
    // Both entries must match whole messages, trailing slash included, but they may come in either
    // order. On a timeout the log is printed.
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            const QStringList messages = home.logMessages();
            return messages.contains(watching[0]) && messages.contains(watching[1]);
        },
        std::chrono::seconds(10)))
        << home.logMessages().join(QLatin1Char('\n')).toStdString();
    // The wait above has already found two messages, so first() has something to return.
    EXPECT_EQ(home.logMessages().first(), QStringLiteral("applicationDidFinishLaunching"));
    // And still running a while later: nothing it watches ends it.
    testing_support::processEventsFor(std::chrono::milliseconds(800));
    EXPECT_TRUE(app.isRunning());
}

TEST(Launch, WatchesTheLocationSetWithTheDefaultsTool) {
    TestHome home;
    // Stored before the process starts and in the same home, so the setting is there when the
    // application launches.
    ASSERT_EQ(home.defaults({QStringLiteral("write"), QStringLiteral("com.apple.screencapture"),
                             QStringLiteral("location"), QStringLiteral("~/My Shots")}),
              0);
    PebbloraProcess app(home);
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("watching ")));
    // The tilde is expected to become this home and a slash to be added: "~/My Shots" is watched
    // as home.root + "/My Shots/".
    EXPECT_TRUE(home.logMessages().contains(QStringLiteral("watching ") + home.root +
                                            QStringLiteral("/My Shots/")));
}

TEST(Launch, ASecondLaunchReopensTheFirstAndExitsZero) {
    TestHome home;
    PebbloraProcess first(home);
    ASSERT_TRUE(first.start());
    // The first instance has to be up before the second starts; otherwise the two would race over
    // which one stays, which is the next test's case.
    ASSERT_TRUE(first.waitForLog(QStringLiteral("watching ")));

    QProcess second;
    second.setProcessEnvironment(home.environment());
    second.start(PebbloraProcess::binary(QStringLiteral("pebblora")));
    ASSERT_TRUE(second.waitForFinished(15000));
    // Exit 0 only after the running instance acknowledged that it handled the reopen.
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(first.isRunning());
    // Both processes run in one home and so share one log: a count of 1 shows that the second
    // logged no launch of its own.
    EXPECT_EQ(home.logMessages().count(QStringLiteral("applicationDidFinishLaunching")), 1);
}

TEST(Launch, LaunchesAtTheSameMomentLeaveOneInstance) {
    TestHome home;
    std::vector<std::unique_ptr<QProcess>> launches;
    // No start is waited for, so the four processes overlap while they settle which one stays.
    for (int i = 0; i < 4; ++i) {
        launches.push_back(std::make_unique<QProcess>());
        launches.back()->setProcessEnvironment(home.environment());
        launches.back()->start(PebbloraProcess::binary(QStringLiteral("pebblora")));
    }
    // All but one hand over to the running instance and exit.
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            int running = 0;
            for (const auto& p : launches) running += p->state() == QProcess::Running ? 1 : 0;
            return running == 1;
        },
        std::chrono::seconds(20)));
    testing_support::processEventsFor(std::chrono::milliseconds(500));  // and it stays one
    int running = 0;
    for (const auto& p : launches) {
        if (p->state() == QProcess::Running) {
            ++running;
            p->terminate();
            p->waitForFinished(5000);
        } else {
            EXPECT_EQ(p->exitCode(), 0);
        }
    }
    // Counted afresh because the loop alone would pass if the last instance had also exited with 0
    // during the pause.
    EXPECT_EQ(running, 1);
    EXPECT_EQ(home.logMessages().count(QStringLiteral("applicationDidFinishLaunching")), 1);
}
