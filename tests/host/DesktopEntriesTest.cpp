/*
 * Writes desktop files into the test home's applications folder and checks what
 * host::DesktopEntries makes of them. Two cases install files before constructing the index, and
 * one adds and removes them while it is alive, so both the first scan and later updates are
 * exercised. The cases share one folder but use different file names, so one's entries do not
 * answer another's lookups. The last case needs no files and passes a hand-built entry straight to
 * applicationName().
 */
#include "host/DesktopEntries.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// The relative path may contain folders, which mkpath creates as needed. A failed write ends only
// this function, since ASSERT_TRUE returns from where it stands; the calling case is marked failed
// but runs on.
void install(const QString& relativePath, const QByteArray& contents) {
    const QString path = homeDir() + QStringLiteral("/.local/share/applications/") + relativePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(writeFile(path, contents));
}

}  // namespace

TEST(DesktopEntries, MatchesWindowClassesToInstalledApplications) {
    // The action group has a Name of its own, so the expected "Google Chrome" shows that only the
    // main group's keys count.
    install(QStringLiteral("google-chrome.desktop"),
            "[Desktop Entry]\nType=Application\nName=Google Chrome\nExec=chrome\n"
            "[Desktop Action new-window]\nName=New Window\n");
    // The last part of the id is all that links this entry to the bare class "nautilus" below, as
    // its Name is "Files". The German name must not replace the plain one.
    install(QStringLiteral("org.gnome.Nautilus.desktop"),
            "[Desktop Entry]\nType=Application\nName=Files\nName[de]=Dateien\n");
    // A subfolder becomes part of the id, with the slash turned into a dash: vendor/editor.desktop
    // is vendor-editor. Only StartupWMClass ties the entry to the window class FancyEd.
    install(QStringLiteral("vendor/editor.desktop"),
            "[Desktop Entry]\nType=Application\nName=Fancy Editor\nStartupWMClass=FancyEd\n");
    install(QStringLiteral("gone.desktop"),
            "[Desktop Entry]\nType=Application\nName=Gone\nHidden=true\n");
    install(QStringLiteral("link.desktop"), "[Desktop Entry]\nType=Link\nName=A Link\n");
    install(QStringLiteral("xterm.desktop"),
            "[Desktop Entry]\nType=Application\nName=XTerm\nCategories=System;TerminalEmulator;\n");
    // Two near misses for the terminal check: Emulator is not TerminalEmulator, and a category in
    // an action group does not belong to the application.
    install(QStringLiteral("emulators.desktop"),
            "[Desktop Entry]\nType=Application\nName=Emulators\nCategories=Game;Emulator;\n"
            "[Desktop Action x]\nCategories=TerminalEmulator\n");

    host::DesktopEntries entries;
    const struct {
        const char* instance;
        const char* wmClass;
        const char* id;
        const char* name;
        bool terminal = false;
    } cases[] = {
        {"google-chrome", "Google-chrome", "google-chrome", "Google Chrome"},
        {"org.gnome.Nautilus", "org.gnome.Nautilus", "org.gnome.Nautilus", "Files"},
        {"nautilus", "Nautilus", "org.gnome.Nautilus", "Files"},
        {"fancyed", "FancyEd", "vendor-editor", "Fancy Editor"},
        {"xterm", "XTerm", "xterm", "XTerm", true},
        {"emulators", "Emulators", "emulators", "Emulators"},
    };
    for (const auto& c : cases) {
        const auto found =
            entries.find(QString::fromLatin1(c.instance), QString::fromLatin1(c.wmClass));
        ASSERT_TRUE(found) << c.wmClass;
        EXPECT_EQ(found->id, QString::fromLatin1(c.id));
        EXPECT_EQ(found->name, QString::fromLatin1(c.name));
        EXPECT_EQ(found->terminalEmulator, c.terminal) << c.wmClass;
    }
    EXPECT_FALSE(entries.find(QStringLiteral("gone"), QStringLiteral("Gone")));
    EXPECT_FALSE(entries.find(QStringLiteral("link"), QStringLiteral("Link")));
    EXPECT_EQ(entries.find({}, {}, QStringLiteral("google-chrome"))->id,
              QStringLiteral("google-chrome"))
        << "the executable's name is the last resort";
}

namespace {

// Bytes the calling thread has read through read(2) and its kin so far.
qint64 bytesReadByThisThread() {
    QFile io(QStringLiteral("/proc/thread-self/io"));
    if (!io.open(QIODevice::ReadOnly)) return -1;
    // A line "rchar: 4096" leaves " 4096" after mid(6), which is trimmed and parsed to 4096.
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
    return -1;
}

}  // namespace

TEST(DesktopEntries, LookupsNeverReadTheFoldersOnTheCallingThread) {
    // Enough entries that reading them shows: some 300 KB.
    const QByteArray padding = "# " + QByteArray(1000, 'x') + "\n";
    // Each file is a little over 1,000 bytes, so reading all 300 would far exceed the 64 KiB
    // allowed below. The id of bulk/app7.desktop is bulk-app7.
    for (int i = 0; i < 300; ++i)
        install(QStringLiteral("bulk/app%1.desktop").arg(i),
                "[Desktop Entry]\nType=Application\nName=App " + QByteArray::number(i) + "\n" +
                    padding);

    // A link back up the tree is not followed.
    const QString applications = homeDir() + QStringLiteral("/.local/share/applications");
    QFile::link(applications, applications + QStringLiteral("/bulk/loop"));

    // Taken before the index is constructed, so that anything its constructor reads on this thread
    // counts too.
    const qint64 before = bytesReadByThisThread();
    ASSERT_GE(before, 0);
    host::DesktopEntries entries;
    const auto found = entries.find(QStringLiteral("bulk-app7"), QStringLiteral("Bulk-app7"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, QStringLiteral("App 7"));
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(entries.find(QStringLiteral("unknown"), QStringLiteral("Unknown")));
    const qint64 read = bytesReadByThisThread() - before;
    EXPECT_LT(read, 64 * 1024) << "the calling thread read " << read << " bytes";
}

TEST(DesktopEntries, SeesApplicationsInstalledAndRemovedWhileRunning) {
    host::DesktopEntries entries;
    // This miss comes before the install, so a later hit shows that the live index has picked up
    // the new file.
    EXPECT_FALSE(entries.find(QStringLiteral("latecomer"), QStringLiteral("Latecomer")));

    install(QStringLiteral("latecomer.desktop"),
            "[Desktop Entry]\nType=Application\nName=Late Comer\n");
    EXPECT_TRUE(waitUntil([&] {
        return entries.find(QStringLiteral("latecomer"), QStringLiteral("Latecomer")).has_value();
    }));

    // In a folder that did not exist when the index was built.
    install(QStringLiteral("newvendor/tool.desktop"),
            "[Desktop Entry]\nType=Application\nName=New Tool\n");
    EXPECT_TRUE(waitUntil([&] {
        return entries.find(QStringLiteral("newvendor-tool"), QStringLiteral("Newvendor-tool"))
            .has_value();
    }));

    ASSERT_TRUE(
        QFile::remove(homeDir() + QStringLiteral("/.local/share/applications/latecomer.desktop")));
    EXPECT_TRUE(waitUntil(
        [&] { return !entries.find(QStringLiteral("latecomer"), QStringLiteral("Latecomer")); }));
}

// In the first four rows the executable's name is a word of Name when case is ignored, and the
// executable's spelling wins: "Google Chrome" with chrome gives "chrome". xfce4-terminal is not a
// word of "Xfce Terminal", so that Name stays.
TEST(DesktopEntries, AGenericNameGivesWayToTheProgramsOwnName) {
    struct Case {
        const char* name;
        QStringList identifiers;  // window class, executable
        const char* expected;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"File Manager PCManFM", {"Pcmanfm", "pcmanfm"}, "pcmanfm"},
             {"FeatherPad", {"FeatherPad", "featherpad"}, "featherpad"},
             {"Google Chrome", {"Google-chrome", "chrome"}, "chrome"},
             {"Visual Studio Code", {"Code", "code"}, "code"},
             {"Xfce Terminal", {"Xfce4-terminal", "xfce4-terminal"}, "Xfce Terminal"},
             {"Quarterly Reports", {"ReportsApp", ""}, "Quarterly Reports"},
         }) {
        const host::DesktopEntry entry{QStringLiteral("x"), QString::fromLatin1(c.name)};
        EXPECT_EQ(host::DesktopEntries::applicationName(entry, c.identifiers),
                  QString::fromLatin1(c.expected))
            << c.name;
    }
}
