// The recent screenshots window as the controller drives it, on real files in a real
// screenshot folder, with the freedesktop.org Trash in the test's home.

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "app/PebbloraApp.h"
#include "core/PebbloraSettings.h"
#include "host/Preferences.h"
#include "recent/RecentScreenshotRow.h"
#include "recent/RecentScreenshotsView.h"
#include "recent/RecentScreenshotsWindow.h"
#include "style/PebbloraLabel.h"
#include "support/FakeWorkspace.h"
#include "support/TestSupport.h"
#include "support/WidgetTestSupport.h"
#include "welcome/WelcomeWindow.h"

using namespace testing_support;

namespace {

// Gives each test an empty screenshot folder and an app of its own. The members are made before
// SetUp() runs, so the app exists before the folder is set and has to look it up later. They are
// destroyed in reverse, the app before the workspace it uses.
class RecentWindow : public ::testing::Test {
protected:
    void SetUp() override {
        folder = makeTempDir(QStringLiteral("shots"));
        // A failed ASSERT here keeps the test's body from running, so no test works on another
        // folder.
        ASSERT_TRUE(setScreenshotLocation(folder));
    }

    // A picture `minutesAgo` old: the larger, the further down the list.
    QUrl shot(const QString& name, int minutesAgo, const char* format = "PNG") {
        const QString path = folder + QLatin1Char('/') + name;
        QImage image(80, 50, QImage::Format_RGB32);
        image.fill(QColor(30, 140, 90));
        // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
        EXPECT_TRUE(image.save(path, format));
        // Comes after save(), which would set the time to now. Pictures written within one test
        // would otherwise be almost equally old and their order left to chance; 2 minutes ago puts
        // the file 120 seconds back.
        setModificationTime(path, QDateTime::currentDateTime().addSecs(-60 * minutesAgo));
        return QUrl::fromLocalFile(path);
    }

    // Asked for anew on each use, because a rebuild replaces the content and a kept pointer would
    // soon point to a deleted view.
    RecentScreenshotsView* content() const {
        return qobject_cast<RecentScreenshotsView*>(app.recentWindow()->contentView());
    }
    QList<QUrl> cards() const {
        QList<QUrl> urls;
        for (RecentScreenshotRow* row : content()->rows()) urls.append(row->url());
        return urls;
    }
    // Null when no card shows the URL; the tests click the result directly, so they ask just for
    // pictures the list must hold.
    RecentScreenshotRow* card(const QUrl& url) const {
        for (RecentScreenshotRow* row : content()->rows())
            if (row->url() == url) return row;
        return nullptr;
    }

    ScopedFakeWorkspace workspace;
    QString folder;
    PebbloraApp app;
};

}  // namespace

TEST_F(RecentWindow, TheMenuItemOpensOneCentredWindowThatCloseOnlyHides) {
    shot(QStringLiteral("a.png"), 1);
    app.applicationDidFinishLaunching();
    EXPECT_EQ(app.recentWindow(), nullptr) << "made on first use";
    QAction* item = app.statusMenu()->actions().at(1);
    ASSERT_EQ(item->text(), QStringLiteral("Show Recent Screenshots"));
    item->trigger();

    // A QPointer turns null when its window is deleted, which is how the check after close() can
    // tell hiding from deleting.
    QPointer<RecentScreenshotsWindow> window = app.recentWindow();
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << "the user asked for it: it takes focus";
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Recent Screenshots"));
    EXPECT_EQ(window->size(), QSize(620, 460));
    // Brought to the front, not kept there: a file manager it covers may come over it.
    EXPECT_FALSE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_NE(window->minimumSize(), window->maximumSize()) << "resizable";
    EXPECT_EQ(window->geometry().center(),
              QGuiApplication::primaryScreen()->availableGeometry().center());
    EXPECT_EQ(content()->countLabel()->text(), QStringLiteral("1 items"));

    // Moved, closed, a new screenshot, shown again: the same window where it was, refreshed.
    window->move(window->pos() + QPoint(-120, 40));
    // Read back after the move, so the later comparison is with the place the window really got.
    const QPoint placed = window->pos();
    window->close();
    EXPECT_FALSE(window->isVisible());
    shot(QStringLiteral("b.png"), 0);
    // Nobody told the app about b.png: the count of 2 below shows that showing the window reads
    // the folder again.
    app.showRecentScreenshots();
    ASSERT_TRUE(window) << "closing must not delete it";
    EXPECT_EQ(app.recentWindow(), window.data());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->pos(), placed);
    EXPECT_EQ(content()->countLabel()->text(), QStringLiteral("2 items"));
}

// The welcome window is hidden but kept, so its pointer can still be used after the other window
// has opened.
TEST_F(RecentWindow, ItTakesTheWelcomeWindowsPlace) {
    app.showWelcome(QUrl::fromLocalFile(folder + QLatin1Char('/')));
    ASSERT_NE(app.welcomeWindow(), nullptr);
    ASSERT_TRUE(app.welcomeWindow()->isVisible());
    app.showRecentScreenshots();
    EXPECT_FALSE(app.welcomeWindow()->isVisible()) << "hidden, not closed for good";
    EXPECT_TRUE(app.recentWindow()->isVisible());
}

TEST_F(RecentWindow, EveryAddRebuildsTheOpenWindow) {
    const QUrl a = shot(QStringLiteral("a.png"), 2);
    app.showRecentScreenshots();
    // Follows the old content through its deletion, so that both its replacement and its end can
    // be checked.
    const QPointer<QWidget> before = app.recentWindow()->contentView();
    const QUrl b = shot(QStringLiteral("b.png"), 0);
    // b is the newer of the two, 0 minutes old against 2, so it is expected first.
    app.addRecent(b);
    EXPECT_NE(app.recentWindow()->contentView(), before.data());
    EXPECT_EQ(cards(), (QList<QUrl>{b, a}));
    // The former content goes once control is back in the event loop.
    EXPECT_FALSE(before.isNull());
    // No event loop runs in this test, so the pending deletions are delivered by hand; this sends
    // just those events.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(before.isNull());
}

TEST_F(RecentWindow, TrashFromACardFillsThePlaceAndUndoBringsTheFileBack) {
    // Eleven pictures: the list shows the ten newest.
    QList<QUrl> shots;
    // The index is also the age in minutes: shot-0 is the newest and shot-10 the oldest, so
    // `shots` is already in the order of the list and its first ten are what the window shows.
    for (int i = 0; i < 11; ++i) shots.append(shot(QStringLiteral("shot-%1.png").arg(i), i));
    app.applicationDidFinishLaunching();
    app.showRecentScreenshots();
    ASSERT_EQ(cards(), shots.mid(0, 10));

    card(shots[3])->trashButton()->click();

    // The Trash keeps its files in Trash/files below XDG_DATA_HOME. The file keeps its name there
    // as long as the Trash holds no other shot-3.png.
    const QString trashed =
        qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/files/shot-3.png");
    EXPECT_FALSE(QFile::exists(shots[3].toLocalFile()));
    EXPECT_TRUE(QFile::exists(trashed));
    ASSERT_EQ(app.undoActions().size(), 1);
    EXPECT_EQ(app.undoActions().first(),
              UndoableAction::trash(shots[3], QUrl::fromLocalFile(trashed)));
    EXPECT_EQ(app.undoMenuItem()->text(), QStringLiteral("Undo Trash"));
    QList<QUrl> expected = shots;
    // Eleven less one leaves ten, so the list is full again, now with shot-10 at its end.
    expected.removeAt(3);
    EXPECT_EQ(cards(), expected) << "the eleventh picture takes the freed place";
    EXPECT_EQ(app.recentURLs(), expected);
    // The saved list is filled up to ten as well, not left at nine.
    EXPECT_EQ(
        host::Preferences::standard().stringArray(QStringLiteral("recentScreenshots"))->size(), 10);

    // Puts shot-3 back in fourth place, which pushes shot-10 out of the ten again, and uses up the
    // one entry in the history.
    app.undoLastAction();
    EXPECT_TRUE(QFile::exists(shots[3].toLocalFile()));
    EXPECT_FALSE(QFile::exists(trashed));
    EXPECT_EQ(app.recentURLs(), shots.mid(0, 10));
    EXPECT_EQ(cards(), shots.mid(0, 10));
    EXPECT_TRUE(app.undoActions().isEmpty());
}

TEST_F(RecentWindow, AFailedTrashLeavesTheCardAndTheHistory) {
    const QUrl a = shot(QStringLiteral("a.png"), 1);
    const QUrl b = shot(QStringLiteral("b.png"), 2);
    app.showRecentScreenshots();
    QWidget* before = app.recentWindow()->contentView();
    // Gone behind the window's back: the Trash cannot take it.
    ASSERT_TRUE(QFile::remove(a.toLocalFile()));
    // Emptied after the set-up, so that the check below sees just what the click logs: a failed
    // trash is silent.
    clearLog();

    card(a)->trashButton()->click();

    // The same pointer means the content was not rebuilt, so even the card of the vanished a.png
    // stays.
    EXPECT_EQ(app.recentWindow()->contentView(), before);
    EXPECT_EQ(cards(), (QList<QUrl>{a, b}));
    EXPECT_TRUE(app.undoActions().isEmpty());
    EXPECT_EQ(app.recentURLs(), (QList<QUrl>{a, b}));
    EXPECT_TRUE(logMessages().isEmpty()) << logMessages().join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(b.toLocalFile()));
}

TEST_F(RecentWindow, CopyPutsPictureAndFileOnTheClipboardWhateverTheSetting) {
    // With automatic copying off, whatever reaches the clipboard comes from the button.
    PebbloraSettings::setCopyBehavior(CopyBehavior::none);
    const struct {
        const char* name;
        const char* format;
        const char* mime;
    } cases[] = {
        {"a.png", "PNG", "image/png"},
        {"b.jpg", "JPG", "image/jpeg"},
    };
    for (const auto& c : cases) {
        const QUrl url = shot(QString::fromLatin1(c.name), 0, c.format);
        // Shown again in each round so that the list takes in the picture just written. The second
        // round lists both files, and card() picks the right one by its URL.
        app.showRecentScreenshots();
        // Without this, what the first round copied could let the second pass.
        QGuiApplication::clipboard()->clear();
        card(url)->copyButton()->click();
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr) << c.name;
        // Compared byte for byte with the file: a picture decoded and saved again, above all a
        // JPEG, would not match.
        EXPECT_EQ(data->data(QString::fromLatin1(c.mime)), readFile(url.toLocalFile())) << c.name;
        EXPECT_EQ(data->urls(), QList<QUrl>{url}) << c.name;
        EXPECT_TRUE(data->hasFormat(QStringLiteral("text/uri-list"))) << c.name;
    }
}

TEST_F(RecentWindow, RevealShowsTheFileInTheFileBrowser) {
    const QUrl a = shot(QStringLiteral("a.png"), 0);
    app.showRecentScreenshots();
    card(a)->revealButton()->click();
    // Exactly one entry: one click reveals the file once.
    EXPECT_EQ(workspace->revealed, QList<QUrl>{a});
}
