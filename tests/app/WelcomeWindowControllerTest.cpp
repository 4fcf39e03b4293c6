// The welcome window and the system commands as the controller runs them: real preference
// files, a real autostart entry, a recording process runner and dialogs that answer at once.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include "app/PebbloraApp.h"
#include "folder/ScreenshotWatcher.h"
#include "host/LoginItemController.h"
#include "host/Preferences.h"
#include "host/ScreenshotSpeedOptimizer.h"
#include "host/SystemTools.h"
#include "style/PebbloraLabel.h"
#include "support/FakeSystemDialogs.h"
#include "support/FakeWorkspace.h"
#include "support/TestSupport.h"
#include "support/WidgetTestSupport.h"
#include "tray/FloatingTrayPanel.h"
#include "tray/TrayController.h"
#include "welcome/SystemCommands.h"
#include "welcome/WelcomeWindow.h"

using namespace testing_support;

namespace {

// Path of the real command-line tool, for the one test that starts it. The build has to define
// PEBBLORA_BIN_DIR as a string literal, because it is joined to the suffix at compile time.
const QString kDefaultsTool = QStringLiteral(PEBBLORA_BIN_DIR "/pebblora-defaults");

// Every command line the application asked to run.
struct RecordingRunner {
    QStringList commands;
    // Replaces the process runner as long as the recorder lives. The lambda holds this, so a
    // recorder must stay where it was built and not be copied or moved. It is declared after
    // commands and so destroyed before the list it appends to.
    host::ScreenshotSpeedOptimizer::ScopedRunner scope{
        [this](const QString& path, const QStringList& args) {
            // Path and arguments become one line, such as "/tools/killall | SystemUIServer". The
            // bar keeps an argument that holds blanks apart from two arguments.
            commands << (QStringList{path} + args).join(QStringLiteral(" | "));
        }};
};

// Builds the expected form of a recorded line, so its separator has to stay the same as the one in
// RecordingRunner.
QString command(const QStringList& parts) {
    return parts.join(QStringLiteral(" | "));
}

class Welcome : public ::testing::Test {
protected:
    // GoogleTest constructs the fixture, app included, before it calls SetUp, so these files are
    // removed while the application object already exists. Removing them also clears the
    // didExplain keys, which is why explanations appear again in each test that does not set them
    // itself.
    void SetUp() override {
        clearLog();
        QFile::remove(host::LoginItemController::autostartEntryPath());
        QFile::remove(screenshotPreferences().filePath());
        QFile::remove(host::Preferences::standard().filePath());
    }
    // Clears just the autostart entry. Preference files stay behind until the next SetUp removes
    // them.
    void TearDown() override { QFile::remove(host::LoginItemController::autostartEntryPath()); }

    // Where the chooser starts with nothing stored: Pictures, while it has no "Screenshots".
    QUrl folder = QUrl::fromLocalFile(homeDir() + QStringLiteral("/Pictures/"));
    // The fakes and the tool paths are declared before app, so they are in place while it is
    // constructed and outlive it on destruction.
    ScopedFakeWorkspace workspace;
    ScopedFakeSystemDialogs dialogs;
    // Made-up paths that the tests expect to see again in recorded command lines.
    host::ScopedSystemTools tools{
        {QStringLiteral("/tools/defaults"), QStringLiteral("/tools/killall")}};
    PebbloraApp app;
};

// Finds a widget by object name at any depth below parent. ASSERT macros need a function that
// returns void, so a missing widget is reported with EXPECT and null goes back to the caller.
template <typename T>
T* child(const QWidget* parent, const char* name) {
    T* found = parent->findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

}  // namespace

// Hiding and closing both keep the window object, so the test compares pointers and also looks at
// state that a new window would lose: the tick, the position and the folder label.
TEST_F(Welcome, DoneHidesAndShowStatusShowsTheSameWindowAsTheUserLeftIt) {
    EXPECT_EQ(app.welcomeWindow(), nullptr);
    app.showWelcome(folder);
    WelcomeWindow* window = app.welcomeWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());

    auto* box = child<QCheckBox>(window, "startAtLogin");
    EXPECT_FALSE(box->isChecked());
    // This first tick also passes through the explanation, which the fake dialog answers at once,
    // so the entry exists when click() returns.
    box->click();
    EXPECT_TRUE(host::LoginItemController::isEnabled());
    const QPoint where = window->pos();

    child<QPushButton>(window, "doneButton")->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(app.welcomeWindow(), window) << "kept when hidden";

    // The stored location changes while the window is hidden. The label checked below still says
    // Pictures, which tells the kept window from one that was built again with current values.
    ASSERT_TRUE(setScreenshotLocation(QStringLiteral("~/Elsewhere")));
    app.showStatusFromMenu();
    EXPECT_EQ(app.welcomeWindow(), window) << "not rebuilt";
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(window->pos(), where);
    EXPECT_EQ(child<PebbloraLabel>(window, "folderLabel")->text(), QStringLiteral("Pictures"))
        << "the snapshot of the first build";

    // Reopening is the second way back to the window, after the status menu, and has to find the
    // same object too.
    app.closeWelcome();
    EXPECT_TRUE(app.applicationShouldHandleReopen(false));
    EXPECT_EQ(app.welcomeWindow(), window);
    EXPECT_TRUE(window->isVisible());
}

// Calls the handlers directly with an index and reads back the stored string. An index outside the
// menu stores the default: -1 gives "none", "sixtySeconds" or "bottomRight", and 3 is one past the
// end of the three durations. Each -1 row follows a row that stored something else, so the default
// it finds was written by that call.
TEST_F(Welcome, EachMenuStoresTheRawValueOfTheChosenItem) {
    // Opened once before any write, yet expected to see every later one, so the test relies on
    // reads that are not served from an old copy.
    const host::Preferences store = host::Preferences::standard();
    const struct {
        void (PebbloraApp::*handler)(int);
        const char* key;
        int index;
        const char* stored;
    } cases[] = {
        {&PebbloraApp::copyBehaviorChanged, "copyBehavior", 0, "none"},
        {&PebbloraApp::copyBehaviorChanged, "copyBehavior", 1, "image"},
        {&PebbloraApp::copyBehaviorChanged, "copyBehavior", 2, "file"},
        {&PebbloraApp::copyBehaviorChanged, "copyBehavior", 3, "imageAndFile"},
        {&PebbloraApp::copyBehaviorChanged, "copyBehavior", -1, "none"},
        {&PebbloraApp::trayDurationChanged, "trayDuration", 0, "fifteenSeconds"},
        {&PebbloraApp::trayDurationChanged, "trayDuration", 2, "untilDismissed"},
        {&PebbloraApp::trayDurationChanged, "trayDuration", -1, "sixtySeconds"},
        {&PebbloraApp::trayDurationChanged, "trayDuration", 3, "sixtySeconds"},
        {&PebbloraApp::trayPositionChanged, "trayPosition", 1, "topRight"},
        {&PebbloraApp::trayPositionChanged, "trayPosition", 2, "bottomLeft"},
        {&PebbloraApp::trayPositionChanged, "trayPosition", 3, "topLeft"},
        {&PebbloraApp::trayPositionChanged, "trayPosition", -1, "bottomRight"},
    };
    // The rows share one preference file and build on what the row before has stored, so their
    // order is part of the test.
    for (const auto& c : cases) {
        (app.*c.handler)(c.index);
        EXPECT_EQ(store.string(QString::fromLatin1(c.key)), QString::fromLatin1(c.stored))
            << c.key << " " << c.index;
    }

    // The window's menus reach the same handlers.
    app.showWelcome(folder);
    auto* menu = child<QComboBox>(app.welcomeWindow(), "autoCopyMenu");
    // Setting the index from code does not emit activated, which QComboBox keeps for choices by
    // the user, so the signal is sent by hand. The key still holds "none" from the last
    // copyBehavior row, so "file" has to come from this signal.
    menu->setCurrentIndex(2);
    Q_EMIT menu->activated(2);
    EXPECT_EQ(store.string(QStringLiteral("copyBehavior")), QStringLiteral("file"));
}

// Compares the panel with the frame that TrayController::panelFrame computes. This checks which
// corner is used and when the panel moves, not the arithmetic of the frame itself.
TEST_F(Welcome, ChoosingATrayCornerMovesAVisibleTrayAtOnce) {
    const QString shots = makeTempDir(QStringLiteral("shots"));
    // One screenshot is enough to bring up the panel, and it is the 1 passed to panelFrame below.
    app.trayController()->addScreenshot(
        widget_testing::writePicture(shots, QStringLiteral("a.png")), QStringLiteral("a.png"));
    FloatingTrayPanel* panel = app.trayController()->panel();
    ASSERT_TRUE(panel && panel->isVisible());
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The edge is y plus height because QRect::bottom() is one less for historical reasons: a
    // screen of height 1080 at y 0 gives 1080 here and 1079 there.
    const int bottom = screen->geometry().y() + screen->geometry().height();
    EXPECT_EQ(panel->geometry(), TrayController::panelFrame(screen->availableGeometry(), bottom, 1,
                                                            TrayPosition::bottomRight));

    app.showWelcome(folder);
    auto* menu = child<QComboBox>(app.welcomeWindow(), "trayPositionMenu");
    // Index 3 is topLeft, the last position in declaration order.
    menu->setCurrentIndex(3);
    Q_EMIT menu->activated(3);
    // No events are processed after the signal, so the panel has to move within the handler.
    EXPECT_EQ(panel->geometry(), TrayController::panelFrame(screen->availableGeometry(), bottom, 1,
                                                            TrayPosition::topLeft));
}

TEST_F(Welcome, MakeInstantRunsBothCommandsEveryTimeAndRebuildsTheWindow) {
    // Keeps the two tools from being started and collects their command lines instead.
    RecordingRunner runner;
    app.showWelcome(folder);
    // A QPointer turns null when its object is deleted, so it can be asked about the old window
    // after that window has gone.
    QPointer<WelcomeWindow> first = app.welcomeWindow();

    app.optimizeScreenshotSpeed();
    app.optimizeScreenshotSpeed();
    const QString write =
        command({QStringLiteral("/tools/defaults"), QStringLiteral("write"),
                 QStringLiteral("com.apple.screencapture"), QStringLiteral("show-thumbnail"),
                 QStringLiteral("-bool"), QStringLiteral("false")});
    const QString kill =
        command({QStringLiteral("/tools/killall"), QStringLiteral("SystemUIServer")});
    // The order matters as much as the count: the setting is written before SystemUIServer is
    // killed, so that the restarted process finds the new value. Two calls give four commands and
    // two log lines.
    EXPECT_EQ(runner.commands, (QStringList{write, kill, write, kill}));
    EXPECT_EQ(logMessages().count(QStringLiteral("disable Apple screenshot thumbnail")), 2);

    ASSERT_NE(app.welcomeWindow(), nullptr);
    EXPECT_NE(app.welcomeWindow(), first.data());
    EXPECT_TRUE(app.welcomeWindow()->isVisible());
    // The old window is removed with a deferred delete, since the click that replaces it can come
    // from one of its own buttons. No event loop runs here to carry that out, so the pending
    // deletion is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "the old window is gone";
}

TEST_F(Welcome, MakeInstantWithTheRealToolTurnsTheThumbnailOffAndShowsIt) {
    // Overrides the fixture's paths until the test ends. There is no recorder here, so processes
    // are really started: the first tool exists and the second cannot start.
    host::ScopedSystemTools real({kDefaultsTool, QStringLiteral("/nonexistent/killall")});
    // Stores true first, so the false found later must have been written by the tool.
    ASSERT_TRUE(screenshotPreferences().setBoolean(QStringLiteral("show-thumbnail"), true));
    app.showWelcome(folder);
    EXPECT_EQ(child<PebbloraLabel>(app.welcomeWindow(), "instantPill")->text(),
              QStringLiteral("Instant mode off"));

    // Takes the way a user does, through the button, the controller and the external process,
    // before click() returns.
    child<QPushButton>(app.welcomeWindow(), "instantButton")->click();
    // Comparing with a JSON false tells a stored boolean from a missing key or a string "false".
    EXPECT_EQ(screenshotPreferences().object(QStringLiteral("show-thumbnail")), QJsonValue(false));
    EXPECT_EQ(logMessages(),
              (QStringList{QStringLiteral("disable Apple screenshot thumbnail"),
                           QStringLiteral("command failed /nonexistent/killall SystemUIServer")}))
        << "a tool that cannot start is logged and the next step still runs";
    // The widgets are looked up again because the command replaced the window, and pointers from
    // before the click belong to the old one.
    EXPECT_EQ(child<PebbloraLabel>(app.welcomeWindow(), "instantPill")->text(),
              QStringLiteral("Instant mode on"));
    auto* button = child<QPushButton>(app.welcomeWindow(), "instantButton");
    EXPECT_EQ(button->text(), QStringLiteral("Instant Mode On"));
    EXPECT_FALSE(button->isEnabled());
}

TEST_F(Welcome, ACancelledFolderChooserChangesNothing) {
    RecordingRunner runner;
    app.startWatching(folder);
    app.showWelcome(folder);
    WelcomeWindow* window = app.welcomeWindow();

    // An empty optional stands for a chooser that was cancelled.
    dialogs->chosenFolder.reset();
    child<QPushButton>(window, "changeFolderButton")->click();
    // The alert comes before the chooser, and the chooser opens at the current folder, trailing
    // slash included.
    EXPECT_EQ(
        dialogs->shown,
        (QStringList{QStringLiteral("alert: Screenshot folder access | Choose the folder where "
                                    "your screenshot tool saves screenshots. Pebblora watches "
                                    "only that folder so it can rename new screenshots."),
                     QStringLiteral("chooser: Choose Screenshot Folder | Use Folder | ") +
                         folder.toLocalFile()}));
    EXPECT_TRUE(runner.commands.isEmpty());
    EXPECT_FALSE(screenshotPreferences().object(QStringLiteral("location")));
    EXPECT_EQ(app.watcher()->folder(), folder);
    EXPECT_EQ(app.welcomeWindow(), window);

    // Two dialogs so far and one more now make 3. The explanation counts as given although the
    // chooser after it was cancelled.
    app.changeScreenshotFolder();
    EXPECT_EQ(dialogs->shown.size(), 3) << "explained once: the second time goes to the chooser";
    EXPECT_TRUE(dialogs->shown.last().startsWith(QStringLiteral("chooser: ")));
}

TEST_F(Welcome, AChosenFolderIsStoredWholeWatchedAndShown) {
    RecordingRunner runner;
    // Marks the explanation as given, so the chooser is the single dialog expected below.
    ASSERT_TRUE(
        host::Preferences::standard().setBoolean(QStringLiteral("didExplainFolderAccess"), true));
    // The blanks and quotes in the name would show up any splitting or shell quoting: the path has
    // to reach the tool as one unchanged argument, with its trailing slash.
    const QString chosen = makeTempDir() + QStringLiteral("/My Shots 'at work'/");
    QDir().mkpath(chosen);
    app.startWatching(folder);
    app.showWelcome(folder);
    QPointer<WelcomeWindow> first = app.welcomeWindow();

    dialogs->chosenFolder = QUrl::fromLocalFile(chosen);
    app.changeScreenshotFolder();
    EXPECT_EQ(dialogs->shown.size(), 1) << "no explanation once it has been given";
    EXPECT_EQ(runner.commands,
              (QStringList{
                  command({QStringLiteral("/tools/defaults"), QStringLiteral("write"),
                           QStringLiteral("com.apple.screencapture"), QStringLiteral("location"),
                           chosen}),
                  command({QStringLiteral("/tools/killall"), QStringLiteral("SystemUIServer")})}));
    // The recorder ran no tool, so nothing was stored by it. Watcher and label have to follow the
    // folder that was chosen, not wait for the preference.
    EXPECT_EQ(app.watcher()->folder(), QUrl::fromLocalFile(chosen));
    ASSERT_NE(app.welcomeWindow(), first.data());
    // The label takes the last path component, without the slash that ends the stored path.
    EXPECT_EQ(child<PebbloraLabel>(app.welcomeWindow(), "folderLabel")->text(),
              QStringLiteral("My Shots 'at work'"));
}

TEST_F(Welcome, StartAtLoginIsExplainedOnceOnTheFirstTick) {
    app.showWelcome(folder);
    auto* box = child<QCheckBox>(app.welcomeWindow(), "startAtLogin");
    const QString explanation = QStringLiteral(
        "alert: Start at login | Pebblora will ask your desktop to open it when you sign in. You "
        "can turn this off here anytime.");

    box->click();  // on
    // Compares the whole list, so a second dialog or another wording would fail here.
    EXPECT_EQ(dialogs->shown, QStringList{explanation});
    EXPECT_TRUE(host::LoginItemController::isEnabled());
    // The flag is kept in the preferences as a JSON true, not just in memory.
    EXPECT_EQ(host::Preferences::standard().object(QStringLiteral("didExplainStartAtLogin")),
              QJsonValue(true));
    box->click();  // off
    EXPECT_FALSE(host::LoginItemController::isEnabled());
    box->click();  // on again
    EXPECT_TRUE(host::LoginItemController::isEnabled());
    EXPECT_EQ(dialogs->shown, QStringList{explanation}) << "shown once per key";

    // Qt::PartiallyChecked is 1 and Qt::Checked is 2, so testing for non-zero would take a mixed
    // state as on. The entry exists at this point, so the call has to remove it.
    app.startAtLoginChanged(Qt::PartiallyChecked);
    EXPECT_FALSE(host::LoginItemController::isEnabled()) << "a mixed state counts as off";
    EXPECT_TRUE(logMessages().isEmpty());
}

TEST_F(Welcome, AFailedLoginItemChangeIsLoggedAndTheBoxShowsTheRealState) {
    // Skips the explanation, so that the empty dialog list at the end speaks for the failure
    // alone.
    ASSERT_TRUE(
        host::Preferences::standard().setBoolean(QStringLiteral("didExplainStartAtLogin"), true));
    const QString autostart =
        QFileInfo(host::LoginItemController::autostartEntryPath()).absolutePath();
    // A plain file takes the place of the autostart folder, so the entry cannot be created. Unlike
    // removed permissions, this also stops a process that runs as root.
    QDir(autostart).removeRecursively();
    ASSERT_TRUE(writeFile(autostart, "a file where the folder should be"));
    app.showWelcome(folder);
    auto* box = child<QCheckBox>(app.welcomeWindow(), "startAtLogin");

    // The click ticks the box before the handler runs, so the handler has to take the tick back
    // when the change fails.
    box->click();
    EXPECT_FALSE(host::LoginItemController::isEnabled());
    EXPECT_FALSE(box->isChecked()) << "not left claiming success";
    ASSERT_EQ(logMessages().size(), 1);
    EXPECT_TRUE(logMessages().first().startsWith(QStringLiteral("login item failed ")));
    EXPECT_TRUE(dialogs->shown.isEmpty()) << "no alert for a failure";
    // TearDown removes the entry's path, not this file in the folder's place, so it is cleared
    // here for later tests.
    QFile::remove(autostart);
}

// The key alone decides: the second call has the same key with a new text and is dropped, while
// keyB is shown.
TEST_F(Welcome, ExplainOnceShowsEachKeyOnce) {
    app.explainOnce(QStringLiteral("keyA"), QStringLiteral("A"), QStringLiteral("first"));
    app.explainOnce(QStringLiteral("keyA"), QStringLiteral("A"), QStringLiteral("again"));
    app.explainOnce(QStringLiteral("keyB"), QStringLiteral("B"), QStringLiteral("other"));
    EXPECT_EQ(dialogs->shown, (QStringList{QStringLiteral("alert: A | first"),
                                           QStringLiteral("alert: B | other")}));
}

TEST_F(Welcome, FeedbackOpensAPreparedMessage) {
    app.showWelcome(folder);
    child<QPushButton>(app.welcomeWindow(), "feedbackButton")->click();
    // The link ends up in the fake workspace, so no mail program opens.
    ASSERT_EQ(workspace->opened.size(), 1);
    // The fully encoded form makes blanks (%20) and line breaks (%0A) visible in the comparison.
    // The window passes no recipient, so the question mark follows "mailto:" directly.
    EXPECT_EQ(workspace->opened.first().toString(QUrl::FullyEncoded),
              QStringLiteral("mailto:?subject=Pebblora%20feedback&body=Hi%20Pebblora%20team,%0A%0A"
                             "What%20I%20tried:%0A%0AWhat%20felt%20confusing:%0A%0AWhat%20I%20"
                             "expected:%0A%0AMy%20system%20version:%0A"));
    // Five lines of 17, 13, 20, 16 and 18 characters make 84, and nine line breaks bring it to 93.
    EXPECT_EQ(SystemCommands::feedbackBody().size(), 93);
    // The first 45 characters reach just past the encoded blank in the subject, enough to see that
    // the recipient comes before the query.
    EXPECT_EQ(SystemCommands::feedbackUrl(QStringLiteral("team@pebblora.org"))
                  .toString(QUrl::FullyEncoded)
                  .left(45),
              QStringLiteral("mailto:team@pebblora.org?subject=Pebblora%20f"));
}
