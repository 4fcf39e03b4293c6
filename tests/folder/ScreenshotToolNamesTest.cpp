// Which names count in a shared folder such as Pictures: the forms the screenshot tools were
// seen to write (Debian 12: gnome-screenshot 41, GNOME Shell 43, Spectacle 22.12, Flameshot
// 12.1, xfce4-screenshooter 1.10.3, scrot 1.8), never a photo's or a saved picture's.

#include "folder/ScreenshotToolNames.h"

#include <clocale>

#include <gtest/gtest.h>

#include <QDir>

#include "folder/ScreenshotFolderResolver.h"
#include "host/ScreenshotToolFolders.h"
#include "support/TestSupport.h"

using namespace testing_support;

TEST(ScreenshotToolNames, EachToolsOwnFormsCountAndNothingElse) {
    const ScreenshotToolNames names = ScreenshotToolNames::forUserLanguage();
    const char* const tools[] = {
        "Screenshot from 2026-12-18 21-16-26.png",      // gnome-screenshot
        "Screenshot from 2026-12-18 21-16-26 - 1.png",  // gnome-screenshot, name taken
        "Screenshot from 2026-12-18 21-16-26.jpg",      // gnome-screenshot set to JPEG
        "Screenshot from 2026-12-18 21-16-26-2.png",    // GNOME Shell, name taken
        "Screenshot From 2026-12-18 21-16-26.png",      // newer GNOME Shell
        "Screenshot_20261218_211700.png",               // Spectacle
        "Screenshot_20261218_211700-1.png",             // Spectacle, name taken
        "Screenshot_2026-12-18_21-16-48.png",           // Xfce screenshooter
        "Screenshot_2026-12-18_21-16-48-1.png",         // Xfce screenshooter, name taken
        "2026-12-18_21-16.png",                         // Flameshot
        "2026-12-18_21-16_2.png",                       // Flameshot, name taken
        "2026-12-18_21-16-26.png",                      // Flameshot with seconds
        "2026-12-18-211659_1920x1080_scrot.png",        // scrot
        "2026-12-18-211659_1920x1080_scrot_000.png",    // scrot, name taken
    };
    for (const char* name : tools) EXPECT_TRUE(names.matches(QString::fromUtf8(name))) << name;

    const char* const others[] = {
        "IMG_1234.jpg",
        "holiday.png",
        "Screenshot.png",
        "Screenshot 1.png",
        "screenshot-2026-12-18.png",
        "chrome-quarterly-revenue-report.png",  // one of ours, renamed
        "Screenshot from yesterday.png",
        "Screenshot from 2026-12-18 21-16.png",
        "Screenshot_2026121_211700.png",
        "2026-12-18.png",
        "2026-12-18_21-16-26.png.part",
        "Copy of Screenshot from 2026-12-18 21-16-26.png",
        "Screenshot from 2026-12-18 21-16-26",         // no extension
        "Bildschirmfoto vom 2026-12-18 21-16-26.png",  // German, in an English session
    };
    for (const char* name : others) EXPECT_FALSE(names.matches(QString::fromUtf8(name))) << name;

    // The raw bytes of a listing: a name that is not UTF-8 is nobody's screenshot name.
    EXPECT_TRUE(names.matches(std::string_view("2026-12-18_21-16.png")));
    EXPECT_FALSE(names.matches(std::string_view("2026-12-18_21-16\xff.png")));
}

TEST(ScreenshotToolNames, TranslatedFormsFromTheToolsCatalogues) {
    if (!std::setlocale(LC_MESSAGES, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
    const QString catalogues = makeTempDir(QStringLiteral("locale"));
    const QString de = catalogues + QStringLiteral("/de/LC_MESSAGES/");
    ASSERT_TRUE(QDir().mkpath(de));
    const QByteArray header = "Content-Type: text/plain; charset=UTF-8\n";
    // As Debian's German catalogues have them.
    ASSERT_TRUE(
        writeFile(de + QStringLiteral("gnome-screenshot.mo"),
                  messageCatalogue({{"", header},
                                    {"Screenshot from %s - %d.%s", "Bildschirmfoto vom %s - %d.%s"},
                                    {"Screenshot from %s.%s", "Bildschirmfoto vom %s.%s"}})));
    ASSERT_TRUE(writeFile(
        de + QStringLiteral("gnome-shell.mo"),
        messageCatalogue({{"", header}, {"Screenshot from %s", "Bildschirmfoto vom %s"}})));
    ASSERT_TRUE(writeFile(de + QStringLiteral("xfce4-screenshooter.mo"),
                          messageCatalogue({{"", header}, {"Screenshot", "Bildschirmfoto"}})));
    host::setMessageCatalogueFolderForTesting(catalogues);
    qputenv("LANGUAGE", "de");

    const ScreenshotToolNames names = ScreenshotToolNames::forUserLanguage();
    for (const char* name :
         {"Bildschirmfoto vom 2026-12-18 23-13-14.png",
          "Bildschirmfoto vom 2026-12-18 23-13-14 - 1.png",
          "Bildschirmfoto vom 2026-12-18 23-13-14-1.png", "Bildschirmfoto_2026-12-18_23-14-09.png",
          // English stays: a tool without a German catalogue, or a shot from before.
          "Screenshot from 2026-12-18 23-13-14.png", "Screenshot_2026-12-18_23-14-09.png"})
        EXPECT_TRUE(names.matches(QString::fromUtf8(name))) << name;
    EXPECT_FALSE(names.matches(QStringLiteral("Bildschirmfoto vom Urlaub.png")));
    EXPECT_FALSE(names.matches(QStringLiteral("Bildschirmfoto.png")));

    qunsetenv("LANGUAGE");
    std::setlocale(LC_MESSAGES, "C");
    host::setMessageCatalogueFolderForTesting({});
}

TEST(ScreenshotToolNames, FormsAsTranslatorsWriteThem) {
    const ScreenshotToolNames names(
        {QStringLiteral("%s のスクリーンショット.%s"), QStringLiteral("Captura de %1$s"),
         QStringLiteral("Zrzut 100%% %s"),
         // Unusable: no place for the time, a conversion we do not know, a folder.
         QStringLiteral("Screenshot.%s"), QStringLiteral("Shot %x"), QStringLiteral("../%s")},
        {QStringLiteral("Снимок экрана"), QStringLiteral("a/b")});
    EXPECT_TRUE(names.matches(QStringLiteral("2026-12-18 21-16-26 のスクリーンショット.png")));
    EXPECT_TRUE(names.matches(QStringLiteral("Captura de 2026-12-18 21-16-26.png")));
    EXPECT_TRUE(names.matches(QStringLiteral("Zrzut 100% 2026-12-18 21-16-26-1.png")));
    EXPECT_TRUE(names.matches(QStringLiteral("снимок экрана_2026-12-18_21-16-48.png")));
    EXPECT_FALSE(names.matches(QStringLiteral("Screenshot.png")));
    EXPECT_FALSE(names.matches(QStringLiteral("Shot 2026-12-18 21-16-26.png")));
    EXPECT_FALSE(names.matches(QStringLiteral("a/b_2026-12-18_21-16-48.png")));
}

TEST(ScreenshotToolNames, PicturesListsOnlyToolNamedFilesForTheRecentList) {
    const QString pictures = makeTempDir(QStringLiteral("Pictures"));
    for (const char* name : {"IMG_1234.jpg", "holiday.png",
                             "Screenshot from 2026-12-18 21-16-26.png", "2026-12-18_21-16.png"})
        ASSERT_TRUE(writeFile(pictures + QLatin1Char('/') + QString::fromUtf8(name), "png"));
    using ScreenshotFolderResolver::CountingRule;
    const QUrl folder = QUrl::fromLocalFile(pictures + QLatin1Char('/'));
    const auto named = ScreenshotFolderResolver::recentScreenshotFiles(
        {folder, ScreenshotFolderResolver::FolderSource::pictures, CountingRule::toolNamesOnly},
        10);
    QStringList listed;
    for (const QUrl& url : named) listed.append(url.fileName());
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("2026-12-18_21-16.png"),
                                   QStringLiteral("Screenshot from 2026-12-18 21-16-26.png")}));
    EXPECT_EQ(
        ScreenshotFolderResolver::recentScreenshotFiles(
            {folder, ScreenshotFolderResolver::FolderSource::location, CountingRule::everyPicture},
            10)
            .size(),
        4);
}
