/*
 * Checks what is shown and what is logged when a setting or an autostart entry cannot be written.
 * Each test blocks the write by putting the wrong kind of thing at the path, a folder for the
 * settings file or a file for the autostart folder, clears the log and makes the call. A fake
 * records the dialogs as text, so they can be compared along with the log.
 */
#include "welcome/SystemCommands.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "host/LoginItemController.h"
#include "host/Preferences.h"
#include "support/FakeSystemDialogs.h"
#include "support/TestSupport.h"

TEST(SystemCommands, AnExplanationWhoseFlagCannotBeStoredIsShownAndTheFailureLoggedOnce) {
    testing_support::ScopedFakeSystemDialogs dialogs;
    const host::Preferences store = host::Preferences::standard();
    // A folder where the file should be: nothing can be written there.
    ASSERT_TRUE(QDir().mkpath(store.filePath()));
    testing_support::clearLog();

    // The alert does not wait for the flag to be stored: it is shown although the write fails, and
    // one log line names the key and the file.
    SystemCommands::explainOnce(QStringLiteral("didExplainFolderAccess"), QStringLiteral("Title"),
                                QStringLiteral("Message"), nullptr);
    EXPECT_EQ(dialogs->shown, QStringList{QStringLiteral("alert: Title | Message")});
    EXPECT_EQ(testing_support::logMessages(),
              QStringList{QStringLiteral("settings write failed didExplainFolderAccess ") +
                          store.filePath()});

    // Once the file takes it, the flag holds and nothing more is said.
    ASSERT_TRUE(QDir(store.filePath()).removeRecursively());
    testing_support::clearLog();
    SystemCommands::explainOnce(QStringLiteral("didExplainFolderAccess"), QStringLiteral("Title"),
                                QStringLiteral("Message"), nullptr);
    SystemCommands::explainOnce(QStringLiteral("didExplainFolderAccess"), QStringLiteral("Title"),
                                QStringLiteral("Message"), nullptr);
    // The record was never cleared: one alert from the blocked call, one from the first call after
    // the folder is gone, none from the last.
    EXPECT_EQ(dialogs->shown.size(), 2) << "shown again while it could not be stored, then never";
    EXPECT_TRUE(store.boolean(QStringLiteral("didExplainFolderAccess")));
    EXPECT_TRUE(testing_support::logMessages().isEmpty());
}

TEST(SystemCommands, AFailedLoginItemChangeIsLoggedOnceWithItsReason) {
    testing_support::ScopedFakeSystemDialogs dialogs;
    // With this flag already set, the login item's own explanation stays away, so the empty dialog
    // list below is a fair check.
    ASSERT_TRUE(
        host::Preferences::standard().setBoolean(QStringLiteral("didExplainStartAtLogin"), true));
    // A file where the autostart folder should be.
    const QString autostart =
        QFileInfo(host::LoginItemController::autostartEntryPath()).absolutePath();
    ASSERT_TRUE(testing_support::writeFile(autostart, "not a folder"));
    testing_support::clearLog();

    SystemCommands::setStartAtLogin(true, nullptr);
    EXPECT_FALSE(host::LoginItemController::isEnabled());
    const QStringList messages = testing_support::logMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("login item failed ")));
    // Some reason must follow the prefix; its wording is left open.
    EXPECT_GT(messages[0].size(), QStringLiteral("login item failed ").size());
    EXPECT_TRUE(dialogs->shown.isEmpty());
    // Takes the obstacle away again, so the folder can be created afterwards.
    QFile::remove(autostart);
}
