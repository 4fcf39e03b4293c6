/*
 * Stores a screenshot folder before each test; launch() then starts the application and succeeds
 * only once a log message begins with "watcher start".
 */
#include "RunningApp.h"

namespace e2e {

void RunningAppTest::SetUp() {
    folder = home.makeScreenshotFolder();
    ASSERT_FALSE(folder.isEmpty());
}

::testing::AssertionResult RunningAppTest::launch() {
    app = std::make_unique<PebbloraProcess>(home);
    if (!app->start()) return ::testing::AssertionFailure() << "pebblora did not start";
    if (!app->waitForLog(QStringLiteral("watcher start")))
        return ::testing::AssertionFailure() << "pebblora did not start watching";
    return ::testing::AssertionSuccess();
}

}  // namespace e2e
