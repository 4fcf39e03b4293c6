// The controller with nothing stored, in a fresh home: every folder the screenshot tools save
// into is watched, each by its rule, and a change of the stored location or of a tool's
// settings moves the watchers while it runs.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSemaphore>

#include "app/PebbloraApp.h"
#include "support/FakeRecognizers.h"
#include "support/FakeWorkspace.h"
#include "support/TestSupport.h"

using namespace testing_support;
using ScreenshotFolderResolver::CountingRule;
using ScreenshotFolderResolver::FolderSource;

namespace {

class ScreenshotFolders : public ::testing::Test {
protected:
    void SetUp() override {
        clearLog();
        pictures = home.root() + QStringLiteral("/Pictures");
        ASSERT_TRUE(QDir().mkpath(pictures));
    }
    void TearDown() override {
        if (app) app->applicationWillTerminate();
        app.reset();
    }

    void launch() {
        app = std::make_unique<PebbloraApp>(std::make_shared<FixedTextRecognizer>());
        app->applicationDidFinishLaunching();
    }

    // Saved as the tools save: written under a hidden name, then renamed in.
    static void save(const QString& folder, const QString& name) {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::white);
        const QString hidden = folder + QStringLiteral("/.") + name + QStringLiteral(".part");
        ASSERT_TRUE(image.save(hidden, "PNG"));
        ASSERT_TRUE(QFile::rename(hidden, folder + QLatin1Char('/') + name));
    }
    static QStringList files(const QString& folder) {
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }
    QStringList watchedPaths() const {
        QStringList paths;
        for (const auto& w : app->watchedFolders()) paths.append(w.folder.toLocalFile());
        return paths;
    }

    ScopedFakeWorkspace workspace;
    ScopedHome home;
    QString pictures;
    std::unique_ptr<PebbloraApp> app;
};

}  // namespace

TEST_F(ScreenshotFolders, ToolNamedShotsInPicturesAndEveryShotInItsScreenshotsFolder) {
    launch();
    ASSERT_EQ(watchedPaths(), (QStringList{pictures + QStringLiteral("/Screenshots/"),
                                           pictures + QLatin1Char('/')}));
    EXPECT_EQ(app->watchedFolders().last().rule, CountingRule::toolNamesOnly);

    // A photo and a saved web picture beside the tools' shots; the screenshots folder made
    // only by the first shot, as GNOME Shell does.
    save(pictures, QStringLiteral("IMG_1234.jpg"));
    save(pictures, QStringLiteral("holiday.png"));
    save(pictures, QStringLiteral("Screenshot from 2026-12-18 21-16-26.png"));
    ASSERT_TRUE(QDir().mkpath(pictures + QStringLiteral("/Screenshots")));
    save(pictures + QStringLiteral("/Screenshots"), QStringLiteral("whatever.png"));

    ASSERT_TRUE(waitUntil(
        [&] {
            return files(pictures + QStringLiteral("/Screenshots")) ==
                       QStringList{QStringLiteral("quarterly-revenue-report.png")} &&
                   files(pictures).contains(QStringLiteral("quarterly-revenue-report.png"));
        },
        std::chrono::seconds(10)))
        << files(pictures).join(QLatin1Char(' ')).toStdString();
    processEventsFor(std::chrono::milliseconds(400));
    EXPECT_EQ(files(pictures),
              (QStringList{QStringLiteral("IMG_1234.jpg"), QStringLiteral("holiday.png"),
                           QStringLiteral("quarterly-revenue-report.png")}));
    for (const QString& line : logMessages())
        EXPECT_FALSE(
            line.startsWith(QStringLiteral("detected ")) &&
            (line.contains(QStringLiteral("IMG_1234")) || line.contains(QStringLiteral("holiday"))))
            << line.toStdString();

    // The recent list spans the watched folders, the photos left out.
    QStringList recent;
    for (const QUrl& url : app->recentURLs()) recent.append(url.toLocalFile());
    recent.sort();
    EXPECT_EQ(recent,
              (QStringList{pictures + QStringLiteral("/Screenshots/quarterly-revenue-report.png"),
                           pictures + QStringLiteral("/quarterly-revenue-report.png")}));
}

TEST_F(ScreenshotFolders, AStoredLocationOrAToolsNewFolderMovesTheWatchersWhileRunning) {
    launch();
    ASSERT_EQ(app->watchedFolders().size(), 2);

    // As pebblora-defaults or Change Folder writes it.
    const QString chosen = home.root() + QStringLiteral("/Chosen");
    ASSERT_TRUE(QDir().mkpath(chosen));
    ASSERT_TRUE(setScreenshotLocation(chosen));
    ASSERT_TRUE(waitUntil([&] { return watchedPaths() == QStringList{chosen + QLatin1Char('/')}; }))
        << watchedPaths().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(logMessages().contains(QStringLiteral("watching ") + chosen + QLatin1Char('/')));
    EXPECT_EQ(ScreenshotFolderResolver::currentScreenshotFolder().toLocalFile(),
              chosen + QLatin1Char('/'));
    save(chosen, QStringLiteral("holiday.png"));  // every picture counts in a chosen folder
    ASSERT_TRUE(waitUntil(
        [&] {
            return files(chosen) == QStringList{QStringLiteral("quarterly-revenue-report.png")};
        },
        std::chrono::seconds(10)));

    // Removed again: back to the tools' folders. Then Flameshot is set to save elsewhere, its
    // settings folder made only now, as its first settings change does.
    ASSERT_TRUE(removeScreenshotLocation());
    ASSERT_TRUE(waitUntil([&] { return app->watchedFolders().size() == 2; }));
    const QString flame = home.root() + QStringLiteral("/Flame");
    ASSERT_TRUE(QDir().mkpath(home.root() + QStringLiteral("/.config/flameshot")));
    ASSERT_TRUE(writeFile(home.root() + QStringLiteral("/.config/flameshot/flameshot.ini"),
                          "[General]\nsavePath=" + QFile::encodeName(flame) + "\n"));
    ASSERT_TRUE(waitUntil([&] { return app->watchedFolders().size() == 3; }));
    EXPECT_EQ(app->watchedFolders().first().source, FolderSource::flameshot);
    EXPECT_EQ(watchedPaths().first(), flame + QLatin1Char('/'));
    EXPECT_EQ(ScreenshotFolderResolver::currentScreenshotFolder().toLocalFile(),
              flame + QLatin1Char('/'));

    // A folder no tool may make us watch is skipped with one log line, not one per change.
    ASSERT_TRUE(writeFile(home.root() + QStringLiteral("/.config/flameshot/flameshot.ini"),
                          "[General]\nsavePath=/etc\n"));
    ASSERT_TRUE(waitUntil([&] { return app->watchedFolders().size() == 2; }));
    ASSERT_TRUE(writeFile(home.root() + QStringLiteral("/.config/flameshot/flameshot.ini"),
                          "[General]\nsavePath=/etc\ncontrastOpacity=188\n"));
    processEventsFor(std::chrono::milliseconds(400));
    EXPECT_EQ(
        logMessages().count(QStringLiteral("skipped system folder from flameshot settings /etc")),
        1);
}
