/*
 * Runs a PebbloraApp on a fake workspace and checks the launch, the status menu, the folder its
 * commands use and the application name it starts with. The fake is made before the app, which may
 * ask for the front application while it is built. Results are read from the app itself, from its
 * log, from the welcomeRequested signal through a QSignalSpy, and from what the fake recorded.
 */
#include "app/PebbloraApp.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>

#include "support/FakeWorkspace.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// The slash at the end matters: QUrl takes the same path without it for a different URL.
QUrl pictures() {
    return QUrl::fromLocalFile(homeDir() + QStringLiteral("/Pictures/"));
}

}  // namespace

TEST(PebbloraApp, LaunchLogsWatchesTheToolsFoldersAndShowsWelcomeShortlyAfter) {
    ScopedFakeWorkspace workspace;
    // Emptied before the app is built, so that messages[0] below is the first thing this app logs,
    // its constructor included.
    clearLog();
    PebbloraApp app;
    QSignalSpy welcome(&app, &PebbloraApp::welcomeRequested);
    app.applicationDidFinishLaunching();

    const QStringList messages = logMessages();
    ASSERT_GE(messages.size(), 2);
    EXPECT_EQ(messages[0], QStringLiteral("applicationDidFinishLaunching"));
    EXPECT_TRUE(messages.contains(QStringLiteral("watching ") + pictures().toLocalFile() +
                                  QStringLiteral("Screenshots/")));
    EXPECT_TRUE(messages.contains(QStringLiteral("watching ") + pictures().toLocalFile()));
    EXPECT_EQ(app.watchedFolders().size(), 2);

    // The event loop has not turned since the launch, so a count of 1 here would mean the signal
    // was sent within the call itself.
    EXPECT_EQ(welcome.count(), 0) << "the welcome window waits a moment";
    ASSERT_TRUE(waitUntil([&] { return welcome.count() == 1; }, std::chrono::seconds(2)));
    EXPECT_EQ(welcome.first().first().toUrl(), pictures());
}

TEST(PebbloraApp, StatusMenuItemsInOrder) {
    ScopedFakeWorkspace workspace;
    PebbloraApp app;
    app.applicationDidFinishLaunching();
    ASSERT_NE(app.statusItem(), nullptr);
    EXPECT_EQ(app.statusItem()->toolTip(), QStringLiteral("Pebblora"));
    EXPECT_FALSE(app.statusItem()->icon().isNull());

    const QList<QAction*> items = app.statusMenu()->actions();
    // Six commands and the separator, which is an action too, with an empty text. Undo is disabled
    // at first, as nothing has been done yet.
    ASSERT_EQ(items.size(), 7);
    const struct {
        const char* title;
        QKeySequence shortcut;
        bool enabled;
    } expected[] = {
        {"Show Status", {}, true},
        {"Show Recent Screenshots", QKeySequence(Qt::CTRL | Qt::Key_R), true},
        {"Undo Last Action", QKeySequence(Qt::CTRL | Qt::Key_Z), false},
        {"Make Screenshots Instant", {}, true},
        {"Reveal Screenshot Folder", {}, true},
        {"", {}, true},
        {"Quit Pebblora", QKeySequence(Qt::CTRL | Qt::Key_Q), true},
    };
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(items[i]->text(), QString::fromLatin1(expected[i].title)) << i;
        EXPECT_EQ(items[i]->shortcut(), expected[i].shortcut) << i;
        EXPECT_EQ(items[i]->isEnabled(), expected[i].enabled) << i;
    }
    EXPECT_TRUE(items[5]->isSeparator());
    EXPECT_EQ(app.undoMenuItem(), items[2]);
}

TEST(PebbloraApp, ReopenAndShowStatusUseTheFolderOfThatMoment) {
    ScopedFakeWorkspace workspace;
    PebbloraApp app;
    QSignalSpy welcome(&app, &PebbloraApp::welcomeRequested);
    // Set after the app was built: a folder remembered from construction would fail the
    // comparisons below.
    ASSERT_TRUE(setScreenshotLocation(QStringLiteral("~/Shots")));
    const QUrl shots = QUrl::fromLocalFile(homeDir() + QStringLiteral("/Shots/"));

    EXPECT_TRUE(app.applicationShouldHandleReopen(false));
    EXPECT_TRUE(app.applicationShouldHandleReopen(true));
    app.showStatusFromMenu();
    // Two reopens, whichever flag they pass, and one menu command each send the signal once.
    ASSERT_EQ(welcome.count(), 3);
    for (const auto& call : welcome) EXPECT_EQ(call.first().toUrl(), shots);

    app.revealScreenshotFolder();
    EXPECT_EQ(workspace->revealed, QList<QUrl>{shots});
}

TEST(PebbloraApp, FrontmostApplicationAtConstructionSeedsTheName) {
    ScopedFakeWorkspace workspace;
    const struct {
        std::optional<host::RunningApplication> front;
        const char* expected;
    } cases[] = {
        {std::nullopt, "screenshot"},
        {host::RunningApplication{std::nullopt, QStringLiteral("org.gnome.gedit")}, "screenshot"},
        {host::RunningApplication{QStringLiteral("Finder"), QStringLiteral("com.apple.finder")},
         "screenshot"},
        {host::RunningApplication{QStringLiteral("Pebblora"),
                                  QStringLiteral("org.pebblora.Pebblora")},
         "screenshot"},
        {host::RunningApplication{QStringLiteral("Google Chrome"), QStringLiteral("google-chrome")},
         "Google Chrome"},
    };
    // The front application has to be set before the app is made, since its constructor reads it.
    // Without a name, or with Finder or ourselves in front, the name stays "screenshot".
    for (const auto& c : cases) {
        workspace->frontmost = c.front;
        PebbloraApp app;
        EXPECT_EQ(app.lastActiveAppName(), QString::fromUtf8(c.expected));
    }
}
