// With nothing stored, the folder follows the desktop's screenshot tool: each case is a fresh
// home with small settings files of the tools' own shapes.

#include "folder/ScreenshotFolderResolver.h"

#include <clocale>
#include <cstdint>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "host/Preferences.h"
#include "host/ScreenshotToolFolders.h"
#include "support/TestSupport.h"

using namespace testing_support;
using ScreenshotFolderResolver::FolderSource;

namespace {

// HOME and XDG_CONFIG_HOME pointed at a new empty folder for one case.
class ScopedHome final {
public:
    // Members are initialised in the order they are declared, so the folder is made and both old
    // values are read before the body changes the environment.
    ScopedHome()
        : m_root(makeTempDir(QStringLiteral("home"))),
          m_previousHome(qgetenv("HOME")),
          m_previousConfig(qgetenv("XDG_CONFIG_HOME")) {
        QDir().mkpath(m_root + QStringLiteral("/.config"));
        qputenv("HOME", QFile::encodeName(m_root));
        // The settings paths in the cases start with .config, so this must name the same folder
        // below the new home.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_root + QStringLiteral("/.config")));
    }
    ~ScopedHome() {
        qputenv("HOME", m_previousHome);
        qputenv("XDG_CONFIG_HOME", m_previousConfig);
    }
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

    // "@H" in a text stands for the home folder.
    QString expand(const char* text) const {
        // With a home of /tmp/h, "@H/Flame" becomes /tmp/h/Flame. The real path is known only at
        // run time, so the table cannot hold it.
        return QString::fromUtf8(text).replace(QStringLiteral("@H"), m_root);
    }
    const QString& root() const { return m_root; }

private:
    QString m_root;
    QByteArray m_previousHome;
    QByteArray m_previousConfig;
};

struct FileSpec {
    const char* path;  // relative to the home folder
    const char* content;
};

struct Case {
    const char* name;
    std::vector<FileSpec> files;
    std::vector<const char*> folders;  // relative to the home folder
    const char* location;              // stored "location", or nullptr
    const char* expected;              // "@H" is the home folder
    FolderSource source;
};

const char* kFlameshot = ".config/flameshot/flameshot.ini";
const char* kSpectacle = ".config/spectaclerc";
const char* kXfce = ".config/xfce4/xfce4-screenshooter";
const char* kUserDirs = ".config/user-dirs.dirs";

// Together the cases pin down the order of the candidates: a stored location, flameshot,
// spectacle, the xfce screenshooter, the screenshots subfolder of the pictures folder, and last
// the desktop. Tool settings that name a missing folder, a file or a remote place must let a later
// candidate through, whereas a stored location and the desktop are reported even when the folder
// does not exist. A new candidate needs a case against its neighbours on both sides.
const std::vector<Case>& cases() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<Case> all{
        {"nothing anywhere gives the desktop",
         {},
         {},
         nullptr,
         "@H/Desktop/",
         FolderSource::desktop},
        {"the pictures folder's screenshots subfolder",
         {},
         {"Pictures/Screenshots", "Desktop"},
         nullptr,
         "@H/Pictures/Screenshots/",
         FolderSource::picturesScreenshots},
        {"pictures without its screenshots subfolder is not taken",
         {},
         {"Pictures"},
         nullptr,
         "@H/Desktop/",
         FolderSource::desktop},
        {"the user dirs name the pictures folder",
         {{kUserDirs,
           "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
           "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"}},
         {"Bilder/Screenshots", "Pictures/Screenshots"},
         nullptr,
         "@H/Bilder/Screenshots/",
         FolderSource::picturesScreenshots},
        {"an absolute pictures folder with an escaped quote",
         {{kUserDirs, "XDG_PICTURES_DIR=\"@H/Fotos \\\"neu\\\"\"\n"}},
         {"Fotos \"neu\"/Screenshots"},
         nullptr,
         "@H/Fotos \"neu\"/Screenshots/",
         FolderSource::picturesScreenshots},
        {"a user dirs value of another form falls back to ~/Pictures",
         {{kUserDirs, "XDG_PICTURES_DIR=Bilder\n"}},
         {"Bilder/Screenshots", "Pictures/Screenshots"},
         nullptr,
         "@H/Pictures/Screenshots/",
         FolderSource::picturesScreenshots},
        {"flameshot's save path comes first",
         {{kFlameshot, "[General]\ncontrastOpacity=188\nsavePath=@H/Flame\nsavePathFixed=true\n"},
          {kSpectacle, "[Save]\ndefaultSaveLocation=file://@H/Spectacle/\n"}},
         {"Flame", "Spectacle", "Pictures/Screenshots"},
         nullptr,
         "@H/Flame/",
         FolderSource::flameshot},
        {"flameshot naming a folder that does not exist is passed over",
         {{kFlameshot, "[General]\nsavePath=@H/Gone\n"}},
         {"Pictures/Screenshots"},
         nullptr,
         "@H/Pictures/Screenshots/",
         FolderSource::picturesScreenshots},
        {"flameshot with a tilde path",
         {{kFlameshot, "[General]\nsavePath=~/Shots\n"}},
         {"Shots"},
         nullptr,
         "@H/Shots/",
         FolderSource::flameshot},
        {"flameshot with a relative path is taken from home",
         {{kFlameshot, "[General]\nsavePath=Pictures/Flame\n"}},
         {"Pictures/Flame"},
         nullptr,
         "@H/Pictures/Flame/",
         FolderSource::flameshot},
        {"flameshot with an empty save path",
         {{kFlameshot, "[General]\nsavePath=\n"}},
         {},
         nullptr,
         "@H/Desktop/",
         FolderSource::desktop},
        {"flameshot's quoted path with a comma",
         {{kFlameshot, "[General]\nsavePath=\"@H/a, b\"\n"}},
         {"a, b"},
         nullptr,
         "@H/a, b/",
         FolderSource::flameshot},
        {"spectacle's location as a percent-encoded URL",
         {{kSpectacle,
           "[General]\nlaunchAction=2\n\n[Save]\ndefaultSaveLocation=file://@H/My%20Shots/\n"
           "lastSaveLocation=file://@H/My%20Shots/Screenshot_1.png\n"}},
         {"My Shots"},
         nullptr,
         "@H/My Shots/",
         FolderSource::spectacle},
        {"spectacle's location as a plain tilde path with KConfig escapes",
         {{kSpectacle, "[Save]\ndefaultSaveLocation=~/Spectacle\\sShots\n"}},
         {"Spectacle Shots"},
         nullptr,
         "@H/Spectacle Shots/",
         FolderSource::spectacle},
        {"spectacle's key in another group does not count",
         {{kSpectacle, "[General]\ndefaultSaveLocation=file://@H/Other/\n"}},
         {"Other"},
         nullptr,
         "@H/Desktop/",
         FolderSource::desktop},
        {"spectacle saving to a remote place is passed over",
         {{kSpectacle, "[Save]\ndefaultSaveLocation=smb://server/share/\n"}},
         {"Pictures/Screenshots"},
         nullptr,
         "@H/Pictures/Screenshots/",
         FolderSource::picturesScreenshots},
        {"spectacle before the xfce screenshooter",
         {{kSpectacle, "[Save]\ndefaultSaveLocation=file://@H/Spectacle/\n"},
          {kXfce, "screenshot_dir=file://@H/Xfce\n"}},
         {"Spectacle", "Xfce"},
         nullptr,
         "@H/Spectacle/",
         FolderSource::spectacle},
        {"the xfce screenshooter's folder",
         {{kXfce,
           "app=none\nlast_user=\nlast_extension=png\nscreenshot_dir=file://@H/Xfce%20Shots\n"
           "show_in_folder=false\n"}},
         {"Xfce Shots", "Pictures/Screenshots"},
         nullptr,
         "@H/Xfce Shots/",
         FolderSource::xfceScreenshooter},
        {"the xfce screenshooter naming a file, not a folder",
         {{kXfce, "screenshot_dir=file://@H/Pictures/Screenshots/shot.png\n"},
          {"Pictures/Screenshots/shot.png", "png"}},
         {},
         nullptr,
         "@H/Pictures/Screenshots/",
         FolderSource::picturesScreenshots},
        {"settings files that are not text",
         {{kFlameshot, "\x01\x02[General\nsavePath\n\xff\xfe"},
          {kSpectacle, "\xff[Save]=\n=\n"},
          {kXfce, "screenshot_dir"}},
         {"Pictures/Screenshots"},
         nullptr,
         "@H/Pictures/Screenshots/",
         FolderSource::picturesScreenshots},
        {"a stored location wins, even when it does not exist",
         {{kFlameshot, "[General]\nsavePath=@H/Flame\n"}},
         {"Flame", "Pictures/Screenshots"},
         "~/Chosen",
         "@H/Chosen/",
         FolderSource::location},
    };
    return all;
}

}  // namespace

TEST(DefaultScreenshotFolder, FirstExistingCandidateInOrder) {
    for (const Case& c : cases()) {
        // Puts the case name into failure messages, which would otherwise point at the same lines
        // for different cases.
        SCOPED_TRACE(c.name);
        // Declared inside the loop, so the environment is restored after a case and the next one
        // starts with an empty home.
        ScopedHome home;
        for (const char* folder : c.folders)
            ASSERT_TRUE(QDir().mkpath(home.root() + QLatin1Char('/') + home.expand(folder)));
        for (const FileSpec& f : c.files) {
            const QString path = home.root() + QLatin1Char('/') + QString::fromUtf8(f.path);
            // This can also make a folder the case depends on: for Pictures/Screenshots/shot.png
            // it creates Pictures/Screenshots, which that case does not list among its folders.
            QDir().mkpath(QFileInfo(path).path());
            ASSERT_TRUE(writeFile(path, home.expand(f.content).toUtf8()));
        }
        // Only the last case stores a location. It is written as ~/Chosen and expected as
        // @H/Chosen/, so the resolver has to expand the tilde, and the folder is not created
        // beforehand.
        if (c.location)
            host::Preferences::open(QStringLiteral("com.apple.screencapture"))
                ->setString(QStringLiteral("location"), QString::fromUtf8(c.location));

        const auto resolved = ScreenshotFolderResolver::resolveScreenshotFolder();
        // toLocalFile keeps a trailing slash, so the expected paths end in one and a folder URL
        // without it would fail.
        EXPECT_EQ(resolved.folder.toLocalFile(), home.expand(c.expected));
        // The folder alone does not show which rule chose it, so the source is checked as well.
        EXPECT_EQ(resolved.source, c.source);
        // The shorter call must give the same folder as the full one.
        EXPECT_EQ(ScreenshotFolderResolver::currentScreenshotFolder(), resolved.folder);
    }
}

namespace {

// A message catalogue in GNU gettext's binary form, holding the given translations.
QByteArray messageCatalogue(const std::vector<std::pair<QByteArray, QByteArray>>& sortedEntries) {
    // Entries are written in the order given, and gettext may look an id up by binary search, so
    // the caller must pass them sorted. The empty id, whose text describes the catalogue, comes
    // first.
    const auto n = static_cast<std::uint32_t>(sortedEntries.size());
    // The header takes seven 32-bit words, 28 bytes, and each table takes 8 bytes per entry for a
    // length and an offset. With two entries the table of originals starts at 28, the table of
    // translations at 44 and the strings at 60.
    const std::uint32_t originals = 28, translations = originals + 8 * n;
    std::uint32_t stringsAt = translations + 8 * n;
    QByteArray header, tables, strings;
    // Appends the low byte first whatever the machine's own byte order, so 28 becomes the bytes 1c
    // 00 00 00.
    auto u32 = [](QByteArray& out, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    for (std::uint32_t v : {0x950412deu, 0u, n, originals, translations, 0u, 0u}) u32(header, v);
    QByteArray origTable, transTable;
    for (const auto& [id, text] : sortedEntries) {
        // The recorded length leaves out the closing zero byte, though that byte is written. With
        // the entries of the test below, the empty id lies at 60 and Screenshots, 11 bytes long,
        // at 61.
        u32(origTable, id.size());
        u32(origTable, stringsAt + strings.size());
        strings += id + '\0';
    }
    // A second pass in the same order, because an entry's place in one table ties it to the same
    // place in the other. After 13 bytes of ids the first translation starts at 60 + 13 = 73.
    for (const auto& [id, text] : sortedEntries) {
        u32(transTable, text.size());
        u32(transTable, stringsAt + strings.size());
        strings += text + '\0';
    }
    return header + origTable + transTable + strings;
}

}  // namespace

TEST(DefaultScreenshotFolder, UsesGnomeShellsTranslationOfScreenshots) {
    // gettext translates only outside the plain C locale.
    if (!std::setlocale(LC_MESSAGES, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
    const QString catalogues = makeTempDir(QStringLiteral("locale"));
    QDir().mkpath(catalogues + QStringLiteral("/de/LC_MESSAGES"));
    // gettext looks for language/LC_MESSAGES/domain.mo below the catalogue folder, so de must
    // match the LANGUAGE value set below.
    ASSERT_TRUE(writeFile(catalogues + QStringLiteral("/de/LC_MESSAGES/gnome-shell.mo"),
                          messageCatalogue({{"", "Content-Type: text/plain; charset=UTF-8\n"},
                                            {"Screenshots", "Bildschirmfotos"}})));
    host::setMessageCatalogueFolderForTesting(catalogues);
    qputenv("LANGUAGE", "de");

    ScopedHome home;
    // Both folders exist, so the test passes only if the translated name is preferred to the
    // English one.
    ASSERT_TRUE(QDir().mkpath(home.root() + QStringLiteral("/Pictures/Bildschirmfotos")));
    ASSERT_TRUE(QDir().mkpath(home.root() + QStringLiteral("/Pictures/Screenshots")));
    EXPECT_EQ(host::gnomeScreenshotsFolderName(), QStringLiteral("Bildschirmfotos"));
    EXPECT_EQ(ScreenshotFolderResolver::currentScreenshotFolder().toLocalFile(),
              home.root() + QStringLiteral("/Pictures/Bildschirmfotos/"));

    // The language and the locale belong to the whole process, so they must not carry over into
    // other tests.
    qunsetenv("LANGUAGE");
    std::setlocale(LC_MESSAGES, "C");
}
