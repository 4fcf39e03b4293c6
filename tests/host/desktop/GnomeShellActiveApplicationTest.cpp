/*
 * Checks both ends of the GNOME Shell extension: the files install() writes for a given shell
 * version, and the reading of the JSON report about the focused window. Neither needs a running
 * shell, as the version and the report are passed in as text. The install test uses one folder for
 * all its versions, so each install must replace what the previous one left.
 */
#include "host/desktop/GnomeShellActiveApplication.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include "host/DesktopEntries.h"
#include "support/TestSupport.h"

using host::GnomeShellActiveApplication;
using namespace testing_support;

TEST(GnomeShellExtension, IsWrittenTheWayTheRunningShellTakesExtensions) {
    // The last folder is not made here, so install() has to create it.
    const QString folder = makeTempDir(QStringLiteral("extension")) + QStringLiteral("/uuid");
    const struct {
        const char* version;
        const char* marks;      // what the script starts with
        const char* shellList;  // the metadata's versions
    } cases[] = {
        {"43.9", "'use strict';", "[\n        \"43\"\n    ]"},
        {"44.2", "'use strict';", "\"44\""},
        {"45.rc", "import Gio from 'gi://Gio';", "\"45\""},
        {"47.1", "import Gio from 'gi://Gio';", "\"47\""},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(GnomeShellActiveApplication::install(folder, QString::fromLatin1(c.version)))
            << c.version;
        const QByteArray script = readFile(folder + QStringLiteral("/extension.js"));
        EXPECT_TRUE(script.startsWith(c.marks)) << c.version;
        EXPECT_TRUE(script.contains("class FocusedWindow")) << c.version;
        // The two script forms must not be mixed: for 44.2 both sides are false, for 45.rc both
        // are true.
        EXPECT_EQ(script.contains("export default class"), script.startsWith("import"))
            << c.version;
        EXPECT_TRUE(readFile(folder + QStringLiteral("/metadata.json")).contains(c.shellList))
            << c.version;
    }
    // As it should be already: left alone.
    const QDateTime written = QFileInfo(folder + QStringLiteral("/extension.js")).lastModified();
    // Set back by a minute, since a rewrite right after the first could otherwise carry much the
    // same time and go unnoticed.
    ASSERT_TRUE(
        setModificationTime(folder + QStringLiteral("/extension.js"), written.addSecs(-60)));
    ASSERT_TRUE(GnomeShellActiveApplication::install(folder, QStringLiteral("47.1")));
    EXPECT_EQ(QFileInfo(folder + QStringLiteral("/extension.js")).lastModified(),
              written.addSecs(-60));
    // A version that is none: nothing written.
    const QString other = makeTempDir(QStringLiteral("extension")) + QStringLiteral("/uuid");
    EXPECT_FALSE(GnomeShellActiveApplication::install(other, QString()));
    EXPECT_FALSE(GnomeShellActiveApplication::install(other, QStringLiteral("shell")));
    // Even the folder is not made when the version has no number to go by.
    EXPECT_FALSE(QFileInfo::exists(other));
}

TEST(GnomeShellExtension, ItsReportNamesTheApplicationBySandboxedOrGtkId) {
    host::DesktopEntries entries;
    const auto sandboxed = GnomeShellActiveApplication::applicationFromReport(
        R"({"wmClass":"org.example.Tide","wmClassInstance":"","pid":0,"gtkApplicationId":"org.example.Gtk",)"
        R"("sandboxedAppId":"org.example.Sandboxed","title":"Notes","x":1,"y":2,"width":3,"height":4,)"
        R"("clientX":1,"clientY":3,"clientWidth":3,"clientHeight":2})",
        entries);
    ASSERT_TRUE(sandboxed);
    // The three ids end in different words, which shows the source of the name: Tide is the last
    // part of wmClass.
    EXPECT_EQ(sandboxed->localizedName, QStringLiteral("Tide"));
    EXPECT_EQ(sandboxed->window->frame, QRect(1, 2, 3, 4));
    // Taken from the client values: the frame covers rows 2 to 5, the content only rows 3 and 4.
    EXPECT_EQ(sandboxed->window->content, QRect(1, 3, 3, 2));
    EXPECT_EQ(sandboxed->window->title, QStringLiteral("Notes"));
    EXPECT_FALSE(GnomeShellActiveApplication::applicationFromReport("", entries))
        << "nothing focused yet";
}
