// What a later launch asks of the running instance, carried out on a real controller.

#include "app/InstanceCommandHandler.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include "app/PebbloraApp.h"
#include "recent/RecentScreenshotsWindow.h"
#include "support/FakeSystemDialogs.h"
#include "support/FakeWorkspace.h"
#include "support/TestSupport.h"
#include "welcome/WelcomeWindow.h"

using namespace testing_support;
using Command = InstanceCommandHandler::Command;

namespace {

struct Shown {
    bool welcome;
    bool recent;
};

// A window that has not been made yet has a null pointer and counts as not shown.
Shown shown(const PebbloraApp& app) {
    return {app.welcomeWindow() && app.welcomeWindow()->isVisible(),
            app.recentWindow() && app.recentWindow()->isVisible()};
}

}  // namespace

TEST(InstanceCommandHandler, EachCommandShowsItsWindow) {
    const struct {
        Command command;
        bool welcome;
        bool recent;
    } cases[] = {
        {Command::reopen, true, false},
        {Command::showStatus, true, false},
        {Command::showRecent, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.command));
        // The fakes come before the app, so they are in place while it is built and outlive it. A
        // fresh app for each command keeps one command's window out of the next check.
        ScopedFakeWorkspace workspace;
        ScopedFakeSystemDialogs dialogs;
        PebbloraApp app;
        InstanceCommandHandler handler(app);
        handler.carryOut(c.command);
        EXPECT_EQ(shown(app).welcome, c.welcome);
        EXPECT_EQ(shown(app).recent, c.recent);
    }
}

TEST(InstanceCommandHandler, OnlyShowRecentAddsToTheLaunch) {
    for (const Command command : {Command::reopen, Command::showStatus, Command::quit}) {
        SCOPED_TRACE(static_cast<int>(command));
        ScopedFakeWorkspace workspace;
        PebbloraApp app;
        // The handler is a temporary, gone at the end of this line, so whatever the launch adds
        // must not depend on it afterwards.
        InstanceCommandHandler(app).launchedWith(command);
        EXPECT_FALSE(shown(app).welcome);
        EXPECT_FALSE(shown(app).recent);
        // Runs what was queued, so a welcome window merely put off until the event loop would be
        // noticed too.
        QCoreApplication::processEvents();
        EXPECT_FALSE(shown(app).welcome);
    }
    ScopedFakeWorkspace workspace;
    PebbloraApp app;
    InstanceCommandHandler(app).launchedWith(Command::showRecent);
    EXPECT_TRUE(shown(app).recent);
}

TEST(InstanceCommandHandler, QuitEndsTheEventLoop) {
    ScopedFakeWorkspace workspace;
    PebbloraApp app;
    InstanceCommandHandler handler(app);
    // A zero timer fires once exec() below is running; a quit before that would find no loop to
    // end.
    QTimer::singleShot(0, &app, [&] { handler.carryOut(Command::quit); });
    QTimer safety;  // a quit that never comes fails here instead of hanging the suite
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    safety.start(5000);
    // The exit code tells the two endings apart: 0 from the command, 1 from the timer after 5
    // seconds.
    EXPECT_EQ(QCoreApplication::exec(), 0);
}
