/*
 * Checks turning start at login on and off through a desktop entry in the autostart folder of the
 * test home. The tests that use the disk share that one entry path, so each begins with
 * removeAutostart; a leftover would change what isEnabled reports. They call setEnabled, then
 * compare the state it leaves with the file itself. Where the log is checked it has to stay empty,
 * since a failure goes back to the caller as a status.
 */
#include "host/LoginItemController.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "support/TestSupport.h"

using namespace testing_support;

namespace {

QString entryPath() {
    return host::LoginItemController::autostartEntryPath();
}

// Clears the entry and its folder whatever a test left there. The first remove takes a link
// without touching its target, removeRecursively takes the folder, and the last remove covers a
// plain file standing where the folder belongs, as the failed write test plants it.
void removeAutostart() {
    QFile::remove(entryPath());
    QDir(QFileInfo(entryPath()).absolutePath()).removeRecursively();
    QFile::remove(QFileInfo(entryPath()).absolutePath());
}

}  // namespace

TEST(LoginItemController, TheEntryStartsThisBinaryAndTurningOffRemovesIt) {
    removeAutostart();
    clearLog();
    EXPECT_EQ(entryPath(),
              homeDir() + QStringLiteral("/.config/autostart/org.pebblora.Pebblora.desktop"));
    EXPECT_FALSE(host::LoginItemController::isEnabled());

    EXPECT_TRUE(host::LoginItemController::setEnabled(true));
    EXPECT_TRUE(host::LoginItemController::isEnabled());
    const QString entry = QString::fromUtf8(readFile(entryPath()));
    EXPECT_TRUE(entry.startsWith(QStringLiteral("[Desktop Entry]\nType=Application\n")));
    // The line breaks on both sides make this a whole line with nothing after the path. The path
    // is compared unquoted, so the test binary has to live in a folder whose name needs no
    // quoting.
    EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=") + QCoreApplication::applicationFilePath() +
                               QLatin1Char('\n')))
        << entry.toStdString();
    // Written through a temporary file and renamed: nothing else is left in the folder.
    EXPECT_EQ(QDir(QFileInfo(entryPath()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("org.pebblora.Pebblora.desktop")});

    EXPECT_TRUE(host::LoginItemController::setEnabled(false));
    EXPECT_FALSE(QFile::exists(entryPath()));
    EXPECT_FALSE(host::LoginItemController::isEnabled());
    EXPECT_TRUE(logLines().isEmpty());
}

TEST(LoginItemController, ExecQuotesAPathWithBlanksQuotesAndPercent) {
    // Two layers of escaping meet here. Inside quotes, a double quote, backtick, dollar sign or
    // backslash gets a backslash, and then the entry's string value doubles each backslash. One
    // backslash in the path thus becomes two and then four, written as eight in this source. A
    // percent sign is doubled too, but needs no quotes.
    const struct {
        const char* executable;
        const char* exec;
    } cases[] = {
        {"/usr/bin/pebblora", "Exec=/usr/bin/pebblora\n"},
        {"/opt/My Apps/pebblora", "Exec=\"/opt/My Apps/pebblora\"\n"},
        {"/opt/it's \"x\"/pebblora", "Exec=\"/opt/it's \\\\\"x\\\\\"/pebblora\"\n"},
        {"/opt/$HOME`id`/pebblora", "Exec=\"/opt/\\\\$HOME\\\\`id\\\\`/pebblora\"\n"},
        {"/opt/100%/pebblora", "Exec=/opt/100%%/pebblora\n"},
        {"/opt/back\\slash/pebblora", "Exec=\"/opt/back\\\\\\\\slash/pebblora\"\n"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(host::LoginItemController::autostartEntry(QString::fromUtf8(c.executable))
                        .contains(QString::fromUtf8(c.exec)))
            << c.executable << " -> "
            << host::LoginItemController::autostartEntry(QString::fromUtf8(c.executable))
                   .toStdString();
}

TEST(LoginItemController, AlreadyInTheAskedStateChangesNothing) {
    removeAutostart();
    clearLog();
    // Off and absent: nothing is written.
    EXPECT_TRUE(host::LoginItemController::setEnabled(false));
    // Looks at the folder, not just the entry: turning off what is already off must not even
    // create it.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(entryPath()).absolutePath()));

    // On already (an entry the user edited): left as it is.
    QDir().mkpath(QFileInfo(entryPath()).absolutePath());
    const QByteArray edited = "[Desktop Entry]\nType=Application\nExec=/usr/bin/pebblora --mine\n";
    ASSERT_TRUE(writeFile(entryPath(), edited));
    // A fresh entry would lose the --mine argument, so equal bytes show that the file was not
    // written again.
    EXPECT_TRUE(host::LoginItemController::setEnabled(true));
    EXPECT_EQ(readFile(entryPath()), edited);

    // Hidden=true counts as off: turning off keeps the user's file, turning on replaces it.
    const QByteArray hidden = "[Desktop Entry]\nType=Application\nHidden = true\n";
    // Blanks around the equals sign are allowed in a desktop entry, so a search for the exact text
    // Hidden=true would miss this one.
    ASSERT_TRUE(writeFile(entryPath(), hidden));
    EXPECT_FALSE(host::LoginItemController::isEnabled());
    EXPECT_TRUE(host::LoginItemController::setEnabled(false));
    EXPECT_EQ(readFile(entryPath()), hidden);
    EXPECT_TRUE(host::LoginItemController::setEnabled(true));
    EXPECT_TRUE(host::LoginItemController::isEnabled());
    EXPECT_FALSE(readFile(entryPath()).contains("Hidden"));

    // Hidden in another group is not the entry's own key.
    ASSERT_TRUE(
        writeFile(entryPath(), "[Desktop Entry]\nExec=x\n[Desktop Action quit]\nHidden=true\n"));
    EXPECT_TRUE(host::LoginItemController::isEnabled());
    EXPECT_TRUE(logLines().isEmpty());
}

TEST(LoginItemController, TurningOffRemovesOurLinkNotWhatItPointsTo) {
    removeAutostart();
    const QString target = makeTempDir() + QStringLiteral("/shared.desktop");
    ASSERT_TRUE(writeFile(target, "[Desktop Entry]\nExec=x\n"));
    QDir().mkpath(QFileInfo(entryPath()).absolutePath());
    ASSERT_TRUE(QFile::link(target, entryPath()));
    ASSERT_TRUE(host::LoginItemController::isEnabled());

    EXPECT_TRUE(host::LoginItemController::setEnabled(false));
    // exists follows links and would also be false for a link left behind without its target, so
    // the link and the target are each checked on their own.
    EXPECT_FALSE(QFileInfo(entryPath()).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(entryPath()));
    EXPECT_TRUE(QFile::exists(target));
}

TEST(LoginItemController, AFailedWriteComesBackWithItsReasonAndTouchesNothing) {
    removeAutostart();
    clearLog();
    // A file where the autostart folder should be.
    ASSERT_TRUE(writeFile(QFileInfo(entryPath()).absolutePath(), "not a folder"));
    // A plain file in the folder's place stops root as well, which missing permissions would not.
    const host::Status changed = host::LoginItemController::setEnabled(true);
    EXPECT_FALSE(changed);
    EXPECT_FALSE(changed.message.isEmpty());
    EXPECT_FALSE(host::LoginItemController::isEnabled());
    EXPECT_TRUE(logLines().isEmpty()) << "the caller logs it";
    EXPECT_EQ(readFile(QFileInfo(entryPath()).absolutePath()), QByteArray("not a folder"));
    removeAutostart();
}
