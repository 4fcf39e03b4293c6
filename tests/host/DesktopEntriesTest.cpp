#include "host/DesktopEntries.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "support/TestSupport.h"

using namespace testing_support;

namespace {

void install(const QString& relativePath, const QByteArray& contents) {
    const QString path = homeDir() + QStringLiteral("/.local/share/applications/") + relativePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(writeFile(path, contents));
}

}  // namespace

TEST(DesktopEntries, MatchesWindowClassesToInstalledApplications) {
    install(QStringLiteral("google-chrome.desktop"),
            "[Desktop Entry]\nType=Application\nName=Google Chrome\nExec=chrome\n"
            "[Desktop Action new-window]\nName=New Window\n");
    install(QStringLiteral("org.gnome.Nautilus.desktop"),
            "[Desktop Entry]\nType=Application\nName=Files\nName[de]=Dateien\n");
    install(QStringLiteral("vendor/editor.desktop"),
            "[Desktop Entry]\nType=Application\nName=Fancy Editor\nStartupWMClass=FancyEd\n");
    install(QStringLiteral("gone.desktop"), "[Desktop Entry]\nType=Application\nName=Gone\nHidden=true\n");
    install(QStringLiteral("link.desktop"), "[Desktop Entry]\nType=Link\nName=A Link\n");

    host::DesktopEntries entries;
    const struct {
        const char* instance;
        const char* wmClass;
        const char* id;
        const char* name;
    } cases[] = {
        {"google-chrome", "Google-chrome", "google-chrome", "Google Chrome"},
        {"org.gnome.Nautilus", "org.gnome.Nautilus", "org.gnome.Nautilus", "Files"},
        {"nautilus", "Nautilus", "org.gnome.Nautilus", "Files"},
        {"fancyed", "FancyEd", "vendor-editor", "Fancy Editor"},
    };
    for (const auto& c : cases) {
        const auto found = entries.find(QString::fromLatin1(c.instance), QString::fromLatin1(c.wmClass));
        ASSERT_TRUE(found) << c.wmClass;
        EXPECT_EQ(found->id, QString::fromLatin1(c.id));
        EXPECT_EQ(found->name, QString::fromLatin1(c.name));
    }
    EXPECT_FALSE(entries.find(QStringLiteral("gone"), QStringLiteral("Gone")));
    EXPECT_FALSE(entries.find(QStringLiteral("link"), QStringLiteral("Link")));
    EXPECT_FALSE(entries.find(QStringLiteral("xterm"), QStringLiteral("XTerm")));
    EXPECT_EQ(entries.find({}, {}, QStringLiteral("google-chrome"))->id, QStringLiteral("google-chrome"))
        << "the executable's name is the last resort";
}
