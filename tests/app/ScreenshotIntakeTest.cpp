/*
 * Takes a PebbloraApp through the intake of a screenshot: a detected file gets a tray row and a
 * dated name at once, then a second name once its text has been read. Tests point startWatching at
 * a temporary folder and hand files to handleNewScreenshot, or let the watcher find them. The
 * reading is held by a gated recognizer until release is called, so the state between the two
 * names can be checked. Later results come through the event loop, which is why they are awaited
 * with waitUntil. Clipboard, undo history, recent list and log are checked against the same files.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QRegularExpression>
#include <QSet>

#include "app/PebbloraApp.h"
#include "core/PebbloraSettings.h"
#include "support/FakeRecognizers.h"
#include "support/FakeWorkspace.h"
#include "support/TestSupport.h"
#include "tray/TrayController.h"

using namespace testing_support;

namespace {

// The app is left unset here because some tests must change settings or the frontmost application
// before it is built. The recognizer is shared, so a test can still release it and ask what it
// read after the app has been given it.
class Intake : public ::testing::Test {
protected:
    void SetUp() override {
        folder = makeTempDir(QStringLiteral("shots"));
        ASSERT_TRUE(setScreenshotLocation(folder));
        // Cleared last, so that lines logged while the location is stored don't count in a test.
        clearLog();
    }
    void TearDown() override {
        // TearDown also runs after a failed ASSERT, when a reading may still be held, so the
        // release can't be left to the tests.
        recognizer->release(100);  // let blocked naming tasks end before the app goes
        app.reset();
    }

    // Puts a white picture into the folder under its final name in one rename, so no half-written
    // file is ever seen there. The time is set back ten minutes before that rename, as afterwards
    // the watcher could already have met a fresh file. The checks are EXPECT because ASSERT can't
    // be used in a function that returns a value.
    QString shot(const QString& name) {
        const QString path = folder + QLatin1Char('/') + name;
        const QString hidden = folder + QStringLiteral("/.") + name;
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::white);
        EXPECT_TRUE(image.save(hidden, "PNG"));
        // Old enough that the watcher leaves it to the test to report.
        setModificationTime(hidden, QDateTime::currentDateTime().addSecs(-600));
        EXPECT_TRUE(QFile::rename(hidden, path));
        return path;
    }
    // Leaves out dot files, so the hidden names used while saving don't appear, and sorts by name,
    // so results can be compared with fixed lists.
    QStringList files() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }

    ScopedFakeWorkspace workspace;
    std::shared_ptr<GatedRecognizer> recognizer = std::make_shared<GatedRecognizer>();
    QString folder;
    std::unique_ptr<PebbloraApp> app;
};

// Matches a whole name such as screenshot-screen-20261218-211626.png. The leading word is the
// application part: with Files in front, the name starts with files-screen- and does not match.
const QRegularExpression kDated(QStringLiteral("^screenshot-screen-\\d{8}-\\d{6}\\.png$"));

}  // namespace

TEST_F(Intake, AScreenshotGetsARowADatedNameThenItsTextName) {
    app = std::make_unique<PebbloraApp>(recognizer);
    app->startWatching(QUrl::fromLocalFile(folder));
    app->handleNewScreenshot(QUrl::fromLocalFile(shot(QStringLiteral("Screenshot A.png"))));

    // Checked without waiting: the dated rename is done by the time handleNewScreenshot returns,
    // while the reading is still held.
    ASSERT_EQ(files().size(), 1);
    EXPECT_TRUE(kDated.match(files().first()).hasMatch()) << files().first().toStdString();
    const QUuid row = app->trayController()->rowOrder().first();
    // One entry after the dated name, two after the text name further down.
    EXPECT_EQ(app->undoActions().size(), 1);
    // The reading starts on the dated name, never on the one the rename takes away, and the
    // recent list has the dated name while it runs.
    ASSERT_TRUE(waitUntil([&] { return !recognizer->namesRead().isEmpty(); }));
    EXPECT_EQ(recognizer->namesRead(), QStringList{files().first()});
    ASSERT_FALSE(app->recentURLs().isEmpty());
    EXPECT_EQ(app->recentURLs().first().fileName(), files().first());

    recognizer->release();
    ASSERT_TRUE(waitUntil(
        [&] { return files() == QStringList{QStringLiteral("quarterly-revenue-report.png")}; }));
    // The row id was taken before the second rename, so the row must have kept its identity and
    // followed the file.
    ASSERT_TRUE(app->trayController()->fileURL(row));
    EXPECT_EQ(app->trayController()->fileURL(row)->fileName(),
              QStringLiteral("quarterly-revenue-report.png"));
    EXPECT_EQ(app->undoActions().size(), 2);
    ASSERT_FALSE(app->recentURLs().isEmpty());
    EXPECT_EQ(app->recentURLs().first().fileName(), QStringLiteral("quarterly-revenue-report.png"));
    // The log line keeps the name the file arrived with, not either of the names given later.
    EXPECT_TRUE(logMessages().contains(QStringLiteral("detected ") + folder +
                                       QStringLiteral("/Screenshot A.png")));
}

TEST_F(Intake, AFileTheTrayAlreadyShowsIsIgnored) {
    app = std::make_unique<PebbloraApp>(recognizer);
    app->startWatching(QUrl::fromLocalFile(folder));
    app->handleNewScreenshot(QUrl::fromLocalFile(shot(QStringLiteral("Screenshot A.png"))));
    const QUrl shown = *app->trayController()->fileURL(app->trayController()->rowOrder().first());
    const int undos = app->undoActions().size();

    clearLog();
    // The same file in another spelling: once the final slash is stripped the path ends in
    // ".png/.", which differs as text from the row's. The file must still be recognized, and the
    // log must give the row's spelling.
    app->handleNewScreenshot(QUrl::fromLocalFile(shown.toLocalFile() + QStringLiteral("/./"))
                                 .adjusted(QUrl::StripTrailingSlash));
    // Comparing the whole log also rules out a "detected" line for the repeated file.
    EXPECT_EQ(logMessages(),
              QStringList{QStringLiteral("ignored already visible ") + shown.toLocalFile()});
    EXPECT_EQ(app->trayController()->rowOrder().size(), 1);
    EXPECT_EQ(app->undoActions().size(), undos);
}

TEST_F(Intake, TwoScreenshotsEachGetTheirOwnRowAndName) {
    app = std::make_unique<PebbloraApp>(recognizer);
    app->startWatching(QUrl::fromLocalFile(folder));
    app->handleNewScreenshot(QUrl::fromLocalFile(shot(QStringLiteral("Screenshot A.png"))));
    app->handleNewScreenshot(QUrl::fromLocalFile(shot(QStringLiteral("Screenshot B.png"))));
    ASSERT_EQ(app->trayController()->rowOrder().size(), 2);
    // Both readings are let go together and yield the same text, so the two names collide and one
    // file has to take the suffix -2.
    recognizer->release(2);
    ASSERT_TRUE(waitUntil([&] {
        // The suffixed name sorts first because '-' comes before '.' in character order.
        return files() == QStringList{QStringLiteral("quarterly-revenue-report-2.png"),
                                      QStringLiteral("quarterly-revenue-report.png")};
    })) << files().join(QLatin1Char(' ')).toStdString();
    // Sorted before comparing, since neither the row order nor which shot got the suffix matters
    // here, just that rows and files agree.
    QStringList shown;
    for (const QUuid& id : app->trayController()->rowOrder())
        shown << app->trayController()->fileURL(id)->fileName();
    shown.sort();
    EXPECT_EQ(shown, files());
}

TEST_F(Intake, TheIntakeCopyFollowsTheRenameUnlessTheClipboardWasTakenMeanwhile) {
    // Set before the app is built, so the first intake already copies both image and file.
    PebbloraSettings::setCopyBehavior(CopyBehavior::imageAndFile);
    QClipboard* clipboard = QGuiApplication::clipboard();
    app = std::make_unique<PebbloraApp>(recognizer);
    app->startWatching(QUrl::fromLocalFile(folder));

    app->handleNewScreenshot(QUrl::fromLocalFile(shot(QStringLiteral("Screenshot A.png"))));
    ASSERT_EQ(clipboard->mimeData()->urls().size(), 1);
    EXPECT_TRUE(kDated.match(clipboard->mimeData()->urls().first().fileName()).hasMatch());
    recognizer->release();
    const QString named = folder + QStringLiteral("/quarterly-revenue-report.png");
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(named); }));
    // A wait of its own, as the clipboard may be updated later than the file on disk.
    ASSERT_TRUE(waitUntil(
        [&] { return clipboard->mimeData()->urls() == QList<QUrl>{QUrl::fromLocalFile(named)}; }));
    // Replacing the URL must not lose the image that was copied with it.
    EXPECT_TRUE(clipboard->mimeData()->hasFormat(QStringLiteral("image/png")));

    // Something else copied in between: it stays.
    app->handleNewScreenshot(QUrl::fromLocalFile(shot(QStringLiteral("Screenshot B.png"))));
    // Taken over while the reading is still held, so the text is surely there before the second
    // rename happens.
    clipboard->setText(QStringLiteral("the user's own text"));
    recognizer->release();
    ASSERT_TRUE(waitUntil(
        [&] { return QFile::exists(folder + QStringLiteral("/quarterly-revenue-report-2.png")); }));
    // There is no event to wait for when nothing should happen, so the loop runs a little longer
    // to let a late clipboard update show itself.
    processEventsFor(std::chrono::milliseconds(100));
    EXPECT_EQ(clipboard->text(), QStringLiteral("the user's own text"));
}

TEST_F(Intake, TheNameFollowsAcceptedApplicationsOnly) {
    workspace->frontmost =
        host::RunningApplication{QStringLiteral("Google Chrome"), QStringLiteral("google-chrome")};
    app = std::make_unique<PebbloraApp>(recognizer);
    // Takes over the application already in front, without waiting for an activation.
    app->observeActiveApplication();
    EXPECT_EQ(app->lastActiveAppName(), QStringLiteral("Google Chrome"));

    // The steps build on each other: expected is the name held after each one, so a rejected
    // activation repeats the name before it. Finder, Pebblora itself, an application without a
    // name and the screenshot tool are rejected. The last step puts Files back for the shots
    // below.
    const struct {
        host::RunningApplication activated;
        const char* expected;
    } steps[] = {
        {{QStringLiteral("Finder"), QStringLiteral("com.apple.finder")}, "Google Chrome"},
        {{QStringLiteral("Pebblora"), QStringLiteral("org.pebblora.Pebblora")}, "Google Chrome"},
        {{std::nullopt, QStringLiteral("org.gnome.Nautilus")}, "Google Chrome"},
        {{QStringLiteral("Files"), QStringLiteral("org.gnome.Nautilus")}, "Files"},
        {{QStringLiteral("Screenshot"), QStringLiteral("org.gnome.Screenshot")}, "Files"},
        // A window in front that the desktop cannot name: not Files any more.
        {{.unidentified = true}, "screenshot"},
        {{QStringLiteral("Files"), QStringLiteral("org.gnome.Nautilus")}, "Files"},
    };
    for (const auto& step : steps) {
        workspace->activate(step.activated);
        QCoreApplication::processEvents();  // the activation reaches the intake queued
        EXPECT_EQ(app->lastActiveAppName(), QString::fromUtf8(step.expected));
    }

    // At detection the frontmost application is asked again; a rejected one changes nothing.
    app->startWatching(QUrl::fromLocalFile(folder));
    workspace->frontmost = host::RunningApplication{QStringLiteral("gnome-shell"), std::nullopt};
    app->handleNewScreenshot(QUrl::fromLocalFile(shot(QStringLiteral("Screenshot A.png"))));
    // The recognizer isn't released in this test, so the file still has its dated name, and its
    // first word shows which application was used.
    EXPECT_TRUE(files().first().startsWith(QStringLiteral("files-screen-")))
        << files().first().toStdString();

    // Nor does nothing in front; an unnamed window in front does.
    workspace->frontmost.reset();
    app->handleNewScreenshot(QUrl::fromLocalFile(shot(QStringLiteral("Screenshot B.png"))));
    EXPECT_EQ(app->lastActiveAppName(), QStringLiteral("Files"));
    workspace->frontmost = host::RunningApplication{.unidentified = true};
    app->handleNewScreenshot(QUrl::fromLocalFile(shot(QStringLiteral("Screenshot C.png"))));
    EXPECT_EQ(app->lastActiveAppName(), QStringLiteral("screenshot"));
}

TEST_F(Intake, TheReadingIsToldTheFrontWindowOfANamingApplicationOnly) {
    // This recognizer isn't gated; it keeps the context it was handed so that the test can look at
    // it.
    auto recording = std::make_shared<RecordingRecognizer>(std::make_shared<FixedTextRecognizer>());
    app = std::make_unique<PebbloraApp>(recording);
    app->startWatching(QUrl::fromLocalFile(folder));
    host::RunningApplication terminal{QStringLiteral("xterm"), QStringLiteral("debian-xterm")};
    terminal.window = host::FrontWindow{QStringLiteral("ls /etc"), QRect(100, 80, 660, 520),
                                        QRect(101, 104, 658, 495)};
    terminal.terminalEmulator = true;
    // A copy with the same window and terminal flag, differing just in name and identifier. If its
    // window is not passed on, the rejected application must be the reason.
    host::RunningApplication tool = terminal;
    tool.localizedName = QStringLiteral("Screenshot");
    tool.bundleIdentifier = QStringLiteral("org.gnome.Screenshot");

    const struct {
        const host::RunningApplication& front;
        bool told;
    } cases[] = {{terminal, true}, {tool, false}};
    // Not anchored, because it is searched for in all file names joined into one string.
    const QRegularExpression dated(QStringLiteral("-screen-\\d{8}-\\d{6}"));
    // Files of earlier cases stay in the folder, so the expected count grows by one with each
    // case.
    qsizetype named = 0;
    for (const auto& c : cases) {
        workspace->frontmost = c.front;
        const QString name = *c.front.localizedName + QStringLiteral(".png");
        app->handleNewScreenshot(QUrl::fromLocalFile(shot(name)));
        // Read once it has its name from the text.
        ++named;
        ASSERT_TRUE(waitUntil([&] {
            const QStringList now = files();
            return now.size() == named && !now.join(QLatin1Char(' ')).contains(dated);
        })) << files().join(QLatin1Char(' ')).toStdString();
        // Looked at after the text name is in place, when the reading of this case is over;
        // earlier it could still hold the context of the case before.
        const CaptureContext& told = recording->context;
        // An empty QRect stands for a window the reading was not told about.
        EXPECT_EQ(told.windowFrame, c.told ? QRect(100, 80, 660, 520) : QRect())
            << name.toStdString();
        EXPECT_EQ(told.windowContent, c.told ? QRect(101, 104, 658, 495) : QRect());
        EXPECT_EQ(told.terminalWindow, c.told);
    }
}

TEST_F(Intake, AnotherFolderGetsANewWatcherAndTheRowsKeepReporting) {
    app = std::make_unique<PebbloraApp>(recognizer);
    app->startWatching(QUrl::fromLocalFile(folder));
    app->handleNewScreenshot(QUrl::fromLocalFile(shot(QStringLiteral("Screenshot A.png"))));
    // Kept for comparing addresses, and not dereferenced after the folder changes.
    const ScreenshotWatcher* first = app->watcher();

    const QString other = makeTempDir(QStringLiteral("other"));
    app->startWatching(QUrl::fromLocalFile(other));
    EXPECT_NE(app->watcher(), first);

    // The row from the old folder still reaches the undo history.
    recognizer->release();
    ASSERT_TRUE(waitUntil(
        [&] { return files() == QStringList{QStringLiteral("quarterly-revenue-report.png")}; }));
    EXPECT_EQ(app->undoActions().size(), 2);

    // And the new folder is watched.
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Saved with a current time and not handed to the app, so the row can come only from the new
    // watcher. It appears without a release, as a row doesn't wait for the reading.
    ASSERT_TRUE(image.save(other + QStringLiteral("/Screenshot B.png"), "PNG"));
    ASSERT_TRUE(waitUntil([&] { return app->trayController()->rowOrder().size() == 2; }));
    EXPECT_TRUE(logMessages().contains(QStringLiteral("detected ") + other +
                                       QStringLiteral("/Screenshot B.png")));
}

TEST_F(Intake, QuittingStopsTheWatcherAndTheNamingAndNamesNothing) {
    // Reads until quitting cancels it, as a dense screen would; its text comes too late.
    auto endless = std::make_shared<GatedRecognizer>(GatedRecognizer::OnCancel::endReadings);
    // TearDown releases the fixture's recognizer and not this one, so its readings have to end by
    // being cancelled.
    app = std::make_unique<PebbloraApp>(endless);
    app->startWatching(QUrl::fromLocalFile(folder));
    app->handleNewScreenshot(QUrl::fromLocalFile(shot(QStringLiteral("Screenshot A.png"))));
    // Quitting must meet a reading already under way; otherwise there would be nothing to cancel.
    ASSERT_TRUE(endless->waitForReadings());
    const QString dated = files().first();

    app->applicationWillTerminate();
    // Checked right after the call, with no events processed: quitting itself must have waited for
    // the background work and dropped the watcher.
    EXPECT_TRUE(app->backgroundWorkEnded());
    EXPECT_EQ(app->watcher(), nullptr);
    // A suggestion that arrives once quitting began is dropped.
    processEventsFor(std::chrono::milliseconds(300));
    EXPECT_EQ(files(), QStringList{dated});
}

TEST_F(Intake, NamesTheAppGaveAreNeverReportedAgain) {
    // More than the 66 readings of both bursts, so none is ever held.
    recognizer->release(1000);
    app = std::make_unique<PebbloraApp>(recognizer);
    app->startWatching(QUrl::fromLocalFile(folder));
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::white);

    // Bursts as a screenshot tool's repeat mode makes them; each file is renamed twice.
    for (const int burst : {6, 60}) {
        // Each burst is counted on its own, so the lines of the one before must go.
        clearLog();
        QStringList dropped;
        for (int i = 0; i < burst; ++i) {
            // For burst 6 and i = 3 this gives "Screenshot 6-03.png". The burst number keeps the
            // names of the second round apart from those of the first.
            const QString name =
                QStringLiteral("Screenshot %1-%2.png").arg(burst).arg(i, 2, 10, QLatin1Char('0'));
            const QString hidden = folder + QStringLiteral("/.") + name;
            ASSERT_TRUE(image.save(hidden, "PNG"));
            ASSERT_TRUE(QFile::rename(hidden, folder + QLatin1Char('/') + name));
            dropped << QStringLiteral("detected ") + folder + QLatin1Char('/') + name;
        }
        ASSERT_TRUE(waitUntil(
            [&] {
                // Both given names differ from the "Screenshot " prefix, a dated one by its small
                // s and hyphen, so this turns true once every file has lost its original name.
                for (const QString& name : files())
                    if (name.startsWith(QStringLiteral("Screenshot "))) return false;
                return true;
            },
            std::chrono::seconds(20)))
            << files().join(QLatin1Char(' ')).toStdString();
        processEventsFor(std::chrono::milliseconds(600));  // past the last re-scan and a few ticks

        QStringList detected;
        for (const QString& line : logMessages())
            if (line.startsWith(QStringLiteral("detected "))) detected << line;
        // Used for the failure message alone: the names that were detected though the test didn't
        // drop them.
        QStringList again;
        for (const QString& line : detected)
            if (!dropped.contains(line)) again << line.section(QLatin1Char('/'), -1);
        // Count and set are both needed. A file reported twice leaves the set equal but raises the
        // count; five right lines and one wrong line in a burst of 6 keep the count but change the
        // set.
        EXPECT_EQ(detected.size(), burst)
            << "reported again: " << again.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(QSet<QString>(detected.begin(), detected.end()),
                  QSet<QString>(dropped.begin(), dropped.end()));
    }
}
