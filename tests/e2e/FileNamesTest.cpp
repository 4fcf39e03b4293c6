// Screenshots with names no screenshot tool would give: a line feed that could forge a log
// line, bytes that are not UTF-8. Both are named from their text like any other.

#include <dirent.h>
#include <stdio.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "RunningApp.h"
#include "Screenshots.h"
#include "support/TestSupport.h"

using e2e::renderScreenshot;
using namespace testing_support;

namespace {

// The folder's entries as the file system holds them, bytes and all.
QList<QByteArray> rawNames(const QString& folder) {
    // Read with readdir() because a QString listing would decode the names, and bytes that are not
    // UTF-8 would not survive that. A folder that cannot be opened gives an empty list.
    QList<QByteArray> names;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) return names;
    // Skips "." and ".." and also the hidden file the test writes before renaming it.
    while (const dirent* e = ::readdir(dir))
        if (e->d_name[0] != '.') names.append(QByteArray(e->d_name));
    ::closedir(dir);
    // readdir() promises no order, and the caller compares whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

using FileNames = e2e::RunningAppTest;

}  // namespace

TEST_F(FileNames, ALineFeedOrBytesThatAreNotUtf8NeitherForgeTheLogNorStopTheRename) {
    ASSERT_TRUE(launch());

    const QString forged = QStringLiteral("Screenshot\n20260101-000000 detected forged.png");
    ASSERT_TRUE(e2e::dropScreenshot(
        folder, forged, renderScreenshot({QStringLiteral("Quarterly Revenue Report")})));
    // Saved under a hidden name first, so the picture is complete when its final name appears.
    const QString incoming = folder + QStringLiteral("/.incoming.png");
    ASSERT_TRUE(renderScreenshot({QStringLiteral("Weekly Status Update")}).save(incoming, "PNG"));
    // The last three bytes are Latin-1 umlauts and no valid UTF-8. They are appended as raw bytes
    // and passed to rename(2), since a QString could not carry them.
    const QByteArray latin1 = QFile::encodeName(folder) + "/Bildschirmfoto \xe4\xf6\xfc.png";
    ASSERT_EQ(::rename(QFile::encodeName(incoming).constData(), latin1.constData()), 0);

    // In sorted order, as rawNames() returns its list.
    const QList<QByteArray> named{"quarterly-revenue-report.png", "weekly-status-update.png"};
    EXPECT_TRUE(waitUntil([&] { return rawNames(folder) == named; }, std::chrono::seconds(30)))
        << QByteArrayList(rawNames(folder)).join(" | ").toStdString();

    const QRegularExpression entry(QStringLiteral("^\\d{8}-\\d{6} "));
    const QString log = QString::fromUtf8(readFile(home.logPath()));
    for (const QString& line : log.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        EXPECT_TRUE(entry.match(line).hasMatch()) << line.toStdString();
        // The forged stamp fits the pattern above, so a line broken out of the file name would
        // pass that check; only its known date gives it away.
        EXPECT_FALSE(line.startsWith(QStringLiteral("20260101-000000"))) << "a forged line";
        EXPECT_FALSE(line.contains(QStringLiteral("failed"))) << line.toStdString();
    }
    const QStringList messages = home.logMessages();
    // The doubled backslash stands for a backslash and an "n" in the log, two characters in place
    // of the line feed.
    EXPECT_TRUE(
        messages.contains(QStringLiteral("detected ") + folder +
                          QStringLiteral("/Screenshot\\n20260101-000000 detected forged.png")))
        << log.toStdString();
    EXPECT_TRUE(messages.contains(QStringLiteral("detected ") + folder +
                                  QStringLiteral("/Bildschirmfoto \\xe4\\xf6\\xfc.png")))
        << log.toStdString();
}
