// With nothing stored, the folders follow the desktop's screenshot tools: each case is a fresh
// home with small settings files of the tools' own shapes.

#include "folder/ScreenshotFolderResolver.h"

#include <unistd.h>

#include <clocale>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "host/ScreenshotToolFolders.h"
#include "support/TestSupport.h"

using namespace testing_support;
using ScreenshotFolderResolver::CountingRule;
using ScreenshotFolderResolver::FolderSource;

namespace {

// The content passes through home.expand(), so "@H" in it turns into the test's own home; the path
// does not and is simply joined to the home root. The content is a plain C string, so it cannot
// hold a zero byte.
struct FileSpec {
    const char* path;  // relative to the home folder
    const char* content;
};

// One entry of the watched list. The path is compared with the whole local path the resolver
// returns, so it has to end in a slash.
struct Expected {
    const char* path;  // "@H" is the home folder
    FolderSource source;
    CountingRule rule;
};

// One home and what the resolver must make of it. The watched entries are compared index by index,
// so their order is part of the expectation, and a folder missing from the list or listed twice
// fails the case.
struct Case {
    const char* name;
    std::vector<FileSpec> files;
    std::vector<const char*> folders;  // relative to the home folder
    // Only nullptr leaves the preference unset; an empty string would still be stored.
    const char* location;              // stored "location", or nullptr
    std::vector<Expected> watched;
    // Kept apart from the watched list because the folder shown need not be its first entry: with
    // nothing set up, Pictures/Screenshots/ is watched first while Pictures/ is shown.
    const char* primary;
};

const char* kFlameshot = ".config/flameshot/flameshot.ini";
const char* kSpectacle = ".config/spectaclerc";
const char* kXfce = ".config/xfce4/xfce4-screenshooter";
const char* kUserDirs = ".config/user-dirs.dirs";

// In a folder meant for screenshots every picture counts. Pictures also holds photos, so there a
// file counts only if its name is one a screenshot tool writes.
constexpr CountingRule kEvery = CountingRule::everyPicture;
constexpr CountingRule kNames = CountingRule::toolNamesOnly;
// The two defaults for a home whose user dirs name no other pictures folder. The subfolder comes
// before its parent, and it is watched even while it does not exist.
const Expected kShots{"@H/Pictures/Screenshots/", FolderSource::picturesScreenshots, kEvery};
const Expected kPictures{"@H/Pictures/", FolderSource::pictures, kNames};

// The table is built on the first call and shared afterwards. Read together, the cases give the
// order: a stored location stands alone; otherwise the tools' folders come first, then the two
// defaults. A folder named twice keeps its first place and source, so Spectacle saving to
// Pictures/Screenshots/ leaves one entry marked spectacle. Pictures keeps the names-only rule even
// when Xfce names it. The folder shown is the first tool's, existing or not; without a tool it is
// the screenshots folder if that exists, else Pictures.
const std::vector<Case>& cases() {
    static const std::vector<Case> all{
        {"nothing anywhere: screenshots folder while missing, and pictures",
         {},
         {},
         nullptr,
         {kShots, kPictures},
         "@H/Pictures/"},
        {"the screenshots folder, once there, is the one shown",
         {},
         {"Pictures/Screenshots", "Desktop"},
         nullptr,
         {kShots, kPictures},
         "@H/Pictures/Screenshots/"},
        {"the user dirs name the pictures folder",
         {{kUserDirs,
           "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
           "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"}},
         {"Pictures/Screenshots"},
         nullptr,
         {{"@H/Bilder/Screenshots/", FolderSource::picturesScreenshots, kEvery},
          {"@H/Bilder/", FolderSource::pictures, kNames}},
         "@H/Bilder/"},
        {"an absolute pictures folder with an escaped quote",
         {{kUserDirs, "XDG_PICTURES_DIR=\"@H/Fotos \\\"neu\\\"\"\n"}},
         {"Fotos \"neu\"/Screenshots"},
         nullptr,
         {{"@H/Fotos \"neu\"/Screenshots/", FolderSource::picturesScreenshots, kEvery},
          {"@H/Fotos \"neu\"/", FolderSource::pictures, kNames}},
         "@H/Fotos \"neu\"/Screenshots/"},
        {"a user dirs value of another form falls back to ~/Pictures",
         {{kUserDirs, "XDG_PICTURES_DIR=Bilder\n"}},
         {"Bilder/Screenshots"},
         nullptr,
         {kShots, kPictures},
         "@H/Pictures/"},
        {"flameshot and spectacle folders come first, flameshot's shown",
         {{kFlameshot, "[General]\ncontrastOpacity=188\nsavePath=@H/Flame\nsavePathFixed=true\n"},
          {kSpectacle, "[Save]\ndefaultSaveLocation=file://@H/Spectacle/\n"}},
         {"Flame", "Spectacle", "Pictures/Screenshots"},
         nullptr,
         {{"@H/Flame/", FolderSource::flameshot, kEvery},
          {"@H/Spectacle/", FolderSource::spectacle, kEvery},
          kShots,
          kPictures},
         "@H/Flame/"},
        {"a tool's folder that does not exist yet is watched and shown",
         {{kFlameshot, "[General]\nsavePath=@H/Later\n"}},
         {"Pictures/Screenshots"},
         nullptr,
         {{"@H/Later/", FolderSource::flameshot, kEvery}, kShots, kPictures},
         "@H/Later/"},
        {"flameshot with a tilde path",
         {{kFlameshot, "[General]\nsavePath=~/Shots\n"}},
         {"Shots"},
         nullptr,
         {{"@H/Shots/", FolderSource::flameshot, kEvery}, kShots, kPictures},
         "@H/Shots/"},
        {"flameshot with a relative path is taken from home",
         {{kFlameshot, "[General]\nsavePath=Pictures/Flame\n"}},
         {},
         nullptr,
         {{"@H/Pictures/Flame/", FolderSource::flameshot, kEvery}, kShots, kPictures},
         "@H/Pictures/Flame/"},
        {"flameshot with an empty save path",
         {{kFlameshot, "[General]\nsavePath=\n"}},
         {},
         nullptr,
         {kShots, kPictures},
         "@H/Pictures/"},
        {"flameshot's quoted path with a comma",
         {{kFlameshot, "[General]\nsavePath=\"@H/a, b\"\n"}},
         {"a, b"},
         nullptr,
         {{"@H/a, b/", FolderSource::flameshot, kEvery}, kShots, kPictures},
         "@H/a, b/"},
        {"spectacle's location as a percent-encoded URL",
         {{kSpectacle,
           "[General]\nlaunchAction=2\n\n[Save]\ndefaultSaveLocation=file://@H/My%20Shots/\n"
           "lastSaveLocation=file://@H/My%20Shots/Screenshot_1.png\n"}},
         {"My Shots"},
         nullptr,
         {{"@H/My Shots/", FolderSource::spectacle, kEvery}, kShots, kPictures},
         "@H/My Shots/"},
        {"spectacle's location as a plain tilde path with KConfig escapes",
         {{kSpectacle, "[Save]\ndefaultSaveLocation=~/Spectacle\\sShots\n"}},
         {"Spectacle Shots"},
         nullptr,
         {{"@H/Spectacle Shots/", FolderSource::spectacle, kEvery}, kShots, kPictures},
         "@H/Spectacle Shots/"},
        {"spectacle 22.12 as it leaves its file: only the last saved file, which does not count",
         {{kSpectacle,
           "[Save]\nlastSaveLocation=file://@H/Pictures/Screenshot_20261218_231431-1.png\n"},
          {"Pictures/Screenshots/x.png", "png"}},
         {},
         nullptr,
         {kShots, kPictures},
         "@H/Pictures/Screenshots/"},
        {"spectacle's key in another group does not count",
         {{kSpectacle, "[General]\ndefaultSaveLocation=file://@H/Other/\n"}},
         {"Other"},
         nullptr,
         {kShots, kPictures},
         "@H/Pictures/"},
        {"spectacle saving to a remote place is passed over",
         {{kSpectacle, "[Save]\ndefaultSaveLocation=smb://server/share/\n"}},
         {},
         nullptr,
         {kShots, kPictures},
         "@H/Pictures/"},
        {"spectacle saving into the screenshots folder: one watcher, from its settings",
         {{kSpectacle, "[Save]\ndefaultSaveLocation=file://@H/Pictures/Screenshots/\n"}},
         {},
         nullptr,
         {{"@H/Pictures/Screenshots/", FolderSource::spectacle, kEvery}, kPictures},
         "@H/Pictures/Screenshots/"},
        {"two tools naming one folder, once through a link: one watcher",
         {{kFlameshot, "[General]\nsavePath=@H/Shots\n"},
          {kSpectacle, "[Save]\ndefaultSaveLocation=file://@H/link-to-shots/\n"}},
         {"Shots"},
         nullptr,
         {{"@H/Shots/", FolderSource::flameshot, kEvery}, kShots, kPictures},
         "@H/Shots/"},
        {"the xfce screenshooter's folder",
         {{kXfce,
           "app=none\nlast_user=\nlast_extension=png\nscreenshot_dir=file://@H/Xfce%20Shots\n"
           "show_in_folder=false\n"}},
         {"Xfce Shots"},
         nullptr,
         {{"@H/Xfce Shots/", FolderSource::xfceScreenshooter, kEvery}, kShots, kPictures},
         "@H/Xfce Shots/"},
        {"the xfce screenshooter after its first save names pictures: names still decide there",
         {{kXfce,
           "app=/usr/bin/display-im6.q16\ncustom_action_command=none\nlast_user=\n"
           "last_extension=png\nscreenshot_dir=file:@H/Pictures\nenable_imgur_upload=true\n"
           "show_in_folder=false\naction=1\n"}},
         {"Pictures"},
         nullptr,
         {{"@H/Pictures/", FolderSource::xfceScreenshooter, kNames}, kShots},
         "@H/Pictures/"},
        {"settings files that are not text",
         {{kFlameshot, "\x01\x02[General\nsavePath\n\xff\xfe"},
          {kSpectacle, "\xff[Save]=\n=\n"},
          {kXfce, "screenshot_dir"}},
         {"Pictures/Screenshots"},
         nullptr,
         {kShots, kPictures},
         "@H/Pictures/Screenshots/"},
        {"a stored location wins over all, even when it does not exist",
         {{kFlameshot, "[General]\nsavePath=@H/Flame\n"}},
         {"Flame", "Pictures/Screenshots"},
         "~/Chosen",
         {{"@H/Chosen/", FolderSource::location, kEvery}},
         "@H/Chosen/"},
        {"a stored location keeps working where no default may go",
         {},
         {},
         "~",
         {{"@H/", FolderSource::location, kEvery}},
         "@H/"},
    };
    return all;
}

// Fills a home that already exists: folders first, then files, then the preference. It returns
// void because the ASSERT macros need that; a failed one leaves only this helper, and the calling
// test goes on to its own checks.
void makeHome(const ScopedHome& home, const std::vector<FileSpec>& files,
              const std::vector<const char*>& folders, const char* location) {
    // mkpath also succeeds for a folder that is already there, so a case may list folders that
    // share parents.
    for (const char* folder : folders)
        ASSERT_TRUE(QDir().mkpath(home.root() + QLatin1Char('/') + home.expand(folder)));
    for (const FileSpec& f : files) {
        const QString path = home.root() + QLatin1Char('/') + QString::fromUtf8(f.path);
        // The parents come from the file's own path. In the Spectacle 22.12 case, writing
        // Pictures/Screenshots/x.png is what brings the screenshots folder into being, and so
        // makes it the one shown.
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(writeFile(path, home.expand(f.content).toUtf8()));
    }
    // The text is stored as given, without expansion. "~/Chosen" keeps its tilde in the
    // preference, and the expected "@H/Chosen/" shows that the resolver puts in the home folder
    // when it reads it.
    if (location) {
        ASSERT_TRUE(setScreenshotLocation(QString::fromUtf8(location)));
    }
}

}  // namespace

// Each case builds its own home inside the loop, so settings and folders of one case cannot reach
// the next.
TEST(DefaultScreenshotFolder, WatchesEveryFolderTheToolsSaveIntoEachWithItsRule) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        ScopedHome home;
        // A link may be made before its target, so it dangles until makeHome creates Shots, and
        // stays that way in cases without that folder. Only the case of two tools naming one
        // folder refers to it: there Spectacle's path has to be followed to Flameshot's folder to
        // be seen as the same.
        QFile::link(home.root() + QStringLiteral("/Shots"),
                    home.root() + QStringLiteral("/link-to-shots"));
        makeHome(home, c.files, c.folders, c.location);

        const auto folders = ScreenshotFolderResolver::screenshotFolders();
        // This has to stop the test on a mismatch, because the loop below indexes the resolver's
        // list by the length of the expected one.
        ASSERT_EQ(folders.watched.size(), qsizetype(c.watched.size()));
        for (size_t i = 0; i < c.watched.size(); ++i) {
            SCOPED_TRACE(i);
            const auto& watched = folders.watched[qsizetype(i)];
            EXPECT_EQ(watched.folder.toLocalFile(), home.expand(c.watched[i].path));
            EXPECT_EQ(watched.source, c.watched[i].source);
            EXPECT_EQ(watched.rule, c.watched[i].rule);
        }
        // An empty save path, a remote URL or an unreadable settings file leaves no entry here
        // either. The list is for folders that were named and then refused, as the next test
        // shows.
        EXPECT_TRUE(folders.skipped.isEmpty());
        // The folder shown comes from a separate call, so it is checked on its own and not derived
        // from the watched list.
        EXPECT_EQ(ScreenshotFolderResolver::currentScreenshotFolder().toLocalFile(),
                  home.expand(c.primary));
    }
}

namespace {

// One value for Flameshot's savePath and the verdict on it. Besides "@H", the path may contain
// "@O", which stands for a temporary folder outside the home.
struct SkipCase {
    const char* name;
    const char* flameshotSavePath;  // "@H" is the home folder
    const char* reason;             // none: the folder is watched
};

}  // namespace

// Flameshot serves as the example tool. A refused folder must turn up in the skipped list with its
// reason and must not disturb the two defaults; an accepted one must come first in the watched
// list. Paths are judged by where they lead, so a link to /etc counts as a system folder, and one
// not made yet is judged by the place it would be made in.
TEST(DefaultScreenshotFolder, AToolsFolderIsTakenOnlyWhenItIsTheUsersOwn) {
    // Only root can give a folder to another user. Without root, "theirs" stays with the user
    // running the test, so the two cases that use it expect the folder to be watched.
    const bool root = ::geteuid() == 0;
    // A relative savePath is taken from the home folder, not from the process's working directory,
    // which is why "." is refused as the home folder. The home itself is refused while a folder
    // below it is fine.
    const SkipCase cases[] = {
        {"the root folder", "/", "root folder"},
        {"a system folder", "/etc", "system folder"},
        {"below a system folder, not made yet", "/usr/share/pebblora-shots", "system folder"},
        {"the working folder", ".", "home folder"},
        {"the home folder", "~", "home folder"},
        {"the home folder spelt with a trailing slash and a dot", "@H/./", "home folder"},
        {"the working folder through proc", "/proc/self/cwd", "system folder"},
        {"a link in the home to a system folder", "~/etc-link", "system folder"},
        {"the shared temporary folder itself", "/tmp", "system folder"},
        {"another user's folder", "@H/theirs", root ? "folder of another user" : nullptr},
        {"not made yet inside another user's folder", "@H/theirs/shots",
         root ? "folder of another user" : nullptr},
        {"a file, not a folder", "@H/file.png", "not a folder"},
        {"the user's own folder outside the home", "@O", nullptr},
        {"not made yet inside the home", "~/later/shots", nullptr},
    };
    for (const SkipCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString outside = makeTempDir(QStringLiteral("outside"));
        ScopedHome home;
        const QString theirs = home.root() + QStringLiteral("/theirs");
        ASSERT_TRUE(QDir().mkpath(theirs));
        if (root) {
            // The system call takes raw bytes, so the path is converted with the file name
            // encoding first. The owner only has to differ from the user running the test.
            ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
        }
        ASSERT_TRUE(QFile::link(QStringLiteral("/etc"), home.root() + QStringLiteral("/etc-link")));
        ASSERT_TRUE(writeFile(home.root() + QStringLiteral("/file.png"), "png"));
        // "@O" is this test's own mark and is replaced here, after home.expand() has dealt with
        // "@H".
        const QString savePath =
            home.expand(c.flameshotSavePath).replace(QStringLiteral("@O"), outside);
        // FileSpec keeps only a pointer to these bytes, so the array needs a name and has to live
        // until makeHome has written the file.
        const QByteArray settings = "[General]\nsavePath=" + savePath.toUtf8() + "\n";
        makeHome(home, {{kFlameshot, settings.constData()}}, {}, nullptr);

        const auto folders = ScreenshotFolderResolver::screenshotFolders();
        // The two defaults stay whatever a tool says.
        ASSERT_GE(folders.watched.size(), 2);
        EXPECT_EQ(folders.watched.last().source, FolderSource::pictures);
        // Refused means that exactly the two defaults remain and one skipped entry names
        // Flameshot. Accepted means that nothing is skipped and Flameshot's folder leads the list.
        // The size is asserted before first() is called, which needs a list that is not empty.
        if (c.reason) {
            EXPECT_EQ(folders.watched.size(), 2);
            ASSERT_EQ(folders.skipped.size(), 1);
            EXPECT_EQ(folders.skipped.first().reason, QString::fromUtf8(c.reason));
            EXPECT_EQ(folders.skipped.first().source, FolderSource::flameshot);
        } else {
            EXPECT_TRUE(folders.skipped.isEmpty());
            EXPECT_EQ(folders.watched.first().source, FolderSource::flameshot);
        }
    }
}

// "$HOME/" makes the pictures folder the home itself, which would mean watching everything
// directly in it. That default is dropped, but the one derived from it stays: the watched list is
// just <home>/Screenshots/.
TEST(DefaultScreenshotFolder, PicturesBeingTheHomeIsSkippedItsScreenshotsFolderIsNot) {
    ScopedHome home;
    makeHome(home, {{kUserDirs, "XDG_PICTURES_DIR=\"$HOME/\"\n"}}, {}, nullptr);
    const auto folders = ScreenshotFolderResolver::screenshotFolders();
    ASSERT_EQ(folders.watched.size(), 1);
    EXPECT_EQ(folders.watched.first().folder.toLocalFile(),
              home.root() + QStringLiteral("/Screenshots/"));
    // The entry carries the source pictures, so the defaults go through the same check as the
    // folders named by tools.
    ASSERT_EQ(folders.skipped.size(), 1);
    EXPECT_EQ(folders.skipped.first().reason, QStringLiteral("home folder"));
    EXPECT_EQ(folders.skipped.first().source, FolderSource::pictures);
}

// GNOME Shell saves to a folder whose name it translates, so the resolver looks the word up in the
// shell's own catalogue. The test supplies a small German catalogue and expects the German folder.
TEST(DefaultScreenshotFolder, UsesGnomeShellsTranslationOfScreenshots) {
    // gettext translates only outside the plain C locale.
    if (!std::setlocale(LC_MESSAGES, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
    const QString catalogues = makeTempDir(QStringLiteral("locale"));
    QDir().mkpath(catalogues + QStringLiteral("/de/LC_MESSAGES"));
    // gettext looks for <folder>/<language>/LC_MESSAGES/<domain>.mo, so the language de and the
    // domain gnome-shell lead to exactly this file.
    ASSERT_TRUE(writeFile(catalogues + QStringLiteral("/de/LC_MESSAGES/gnome-shell.mo"),
                          messageCatalogue({{"", "Content-Type: text/plain; charset=UTF-8\n"},
                                            {"Screenshots", "Bildschirmfotos"}})));
    host::setMessageCatalogueFolderForTesting(catalogues);
    // gettext prefers LANGUAGE to the locale's own name, so German is used although the locale set
    // above is C.UTF-8.
    qputenv("LANGUAGE", "de");

    ScopedHome home;
    // Both folders exist, so existence alone cannot settle the choice: the translated name has to
    // win over the English one.
    ASSERT_TRUE(QDir().mkpath(home.root() + QStringLiteral("/Pictures/Bildschirmfotos")));
    ASSERT_TRUE(QDir().mkpath(home.root() + QStringLiteral("/Pictures/Screenshots")));
    EXPECT_EQ(host::gnomeScreenshotsFolderName(), QStringLiteral("Bildschirmfotos"));
    EXPECT_EQ(ScreenshotFolderResolver::currentScreenshotFolder().toLocalFile(),
              home.root() + QStringLiteral("/Pictures/Bildschirmfotos/"));

    // The environment and the locale belong to the whole process, and later tests in it would
    // otherwise look for German names too.
    qunsetenv("LANGUAGE");
    std::setlocale(LC_MESSAGES, "C");
}

// No settings file is written here, so the paths must be listed whether or not the files exist.
// The list may hold more than these four.
TEST(DefaultScreenshotFolder, EachToolsSettingsFileIsFollowedAndNamedInTheLog) {
    ScopedHome home;
    const QStringList followed = ScreenshotFolderResolver::settingsFiles();
    // The user dirs file is paired with the source pictures, since the pictures folder is what it
    // is read for.
    const struct {
        const char* file;
        FolderSource source;
        const char* description;
    } tools[] = {
        {kFlameshot, FolderSource::flameshot, "flameshot settings"},
        {kSpectacle, FolderSource::spectacle, "spectacle settings"},
        {kXfce, FolderSource::xfceScreenshooter, "xfce4-screenshooter settings"},
        {kUserDirs, FolderSource::pictures, "pictures folder"},
    };
    for (const auto& t : tools) {
        EXPECT_TRUE(followed.contains(home.root() + QLatin1Char('/') + QString::fromUtf8(t.file)))
            << t.file << " not in " << followed.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(ScreenshotFolderResolver::sourceDescription(t.source),
                  QString::fromUtf8(t.description));
    }
}
