/*
 * Checks how undo entries are kept, undone and shown in a menu item, first on UndoHistory alone
 * with real files, then through PebbloraApp. pushUndo adds an entry and titles the item after it;
 * undoLastAction takes the newest entry, tries to move its file back and emits restored if that
 * worked. undoPerformed is for an undo already carried out elsewhere: it drops the matching entry
 * and announces the file. After each of these the item shows the entry that is next.
 */
#include "app/UndoHistory.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QSignalSpy>

#include "app/PebbloraApp.h"
#include "fileops/ScreenshotTrash.h"
#include "host/FileSystem.h"
#include "support/FakeWorkspace.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

class UndoHistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = makeTempDir(QStringLiteral("undo"));
        // Owned by the history through its parent, so the fixture doesn't delete it.
        item = new QAction(QStringLiteral("Undo Last Action"), &history);
        // Starts in the state an empty history shows, disabled and with the neutral title.
        item->setEnabled(false);
        history.setUndoMenuItem(item);
    }

    // Creates the file, unlike url(), which just names a path; tests use that one for places that
    // should be empty or don't matter.
    QUrl file(const QString& name, const QByteArray& bytes = "shot") {
        EXPECT_TRUE(writeFile(dir + QLatin1Char('/') + name, bytes));
        return url(name);
    }
    QUrl url(const QString& name) const {
        return QUrl::fromLocalFile(dir + QLatin1Char('/') + name);
    }
    static QByteArray contents(const QUrl& url) { return readFile(url.toLocalFile()); }

    void expectItem(const char* title, bool enabled) const {
        EXPECT_EQ(item->text(), QLatin1String(title));
        EXPECT_EQ(item->isEnabled(), enabled);
    }

    QString dir;
    UndoHistory history;
    QAction* item = nullptr;
};

}  // namespace

TEST_F(UndoHistoryTest, ElevenPushesKeepTheNewestTen) {
    QList<UndoableAction> pushed;
    for (int i = 0; i < 11; ++i) {
        pushed.append(UndoableAction::rename(url(QStringLiteral("a%1").arg(i)),
                                             url(QStringLiteral("b%1").arg(i))));
        history.pushUndo(pushed.last());
    }
    // Pushes run from a0 to a10, so mid(1) leaves a1 to a10, oldest first: the limit drops entries
    // from the old end.
    EXPECT_EQ(history.undoActions(), pushed.mid(1));
}

TEST_F(UndoHistoryTest, RenameUndoneFromTheMenuMovesTheFileBackAndResetsTheItem) {
    QSignalSpy restored(&history, &UndoHistory::restored);
    const QUrl newName = file(QStringLiteral("new.png"));
    // Only new.png exists, which leaves the old name free for the undo.
    history.pushUndo(UndoableAction::rename(url(QStringLiteral("old.png")), newName));
    expectItem("Undo Rename", true);

    history.undoLastAction();
    // Comparing the bytes shows that the same file came back, not an empty one under the old name.
    EXPECT_EQ(contents(url(QStringLiteral("old.png"))), QByteArray("shot"));
    EXPECT_FALSE(host::exists(newName.toLocalFile()));
    ASSERT_EQ(restored.count(), 1);
    // The signal carries the place the file returned to, not the one it left.
    EXPECT_EQ(restored.first().first().toUrl(), url(QStringLiteral("old.png")));
    EXPECT_TRUE(history.undoActions().isEmpty());
    expectItem("Undo Last Action", false);
}

TEST_F(UndoHistoryTest, TrashUndoneFromTheMenuComesBackAndTheRenameIsNext) {
    QSignalSpy restored(&history, &UndoHistory::restored);
    const QUrl b = file(QStringLiteral("b.png"), "bee");
    const auto trashed = ScreenshotTrash::move(b);
    ASSERT_TRUE(trashed);
    // Neither file of this entry exists. It just lies below the trash entry, to give the item its
    // next title.
    history.pushUndo(
        UndoableAction::rename(url(QStringLiteral("a0.png")), url(QStringLiteral("a.png"))));
    // The first URL is where the file came from, the second where it lies in the Trash.
    history.pushUndo(UndoableAction::trash(b, trashed.url));
    expectItem("Undo Trash", true);

    history.undoLastAction();
    EXPECT_EQ(contents(b), QByteArray("bee"));
    EXPECT_FALSE(host::exists(trashed.url.toLocalFile()));
    ASSERT_EQ(restored.count(), 1);
    EXPECT_EQ(restored.first().first().toUrl(), b);
    expectItem("Undo Rename", true);
}

TEST_F(UndoHistoryTest, UndosWhoseConditionsFailChangeNothingAndDropTheEntry) {
    QSignalSpy restored(&history, &UndoHistory::restored);
    // The old name was taken again by another file.
    const QUrl renamed = file(QStringLiteral("renamed.png"), "renamed");
    const QUrl taken = file(QStringLiteral("taken.png"), "other");
    // Undoing would move renamed.png onto taken.png, which exists, so both files must keep their
    // own bytes.
    history.pushUndo(UndoableAction::rename(taken, renamed));
    history.undoLastAction();
    EXPECT_EQ(contents(renamed), QByteArray("renamed"));
    EXPECT_EQ(contents(taken), QByteArray("other"));

    // The trashed file was deleted from the Trash.
    const QUrl c = file(QStringLiteral("c.png"));
    const auto trashed = ScreenshotTrash::move(c);
    ASSERT_TRUE(trashed);
    // With the trashed copy gone there is nothing to bring back, and the undo must not create
    // c.png.
    ASSERT_TRUE(QFile::remove(trashed.url.toLocalFile()));
    history.pushUndo(UndoableAction::trash(c, trashed.url));
    history.undoLastAction();
    EXPECT_FALSE(host::exists(c.toLocalFile()));

    // Covers both failed undos: no signal, yet both entries are gone, so a hopeless entry can't
    // block the ones below it.
    EXPECT_EQ(restored.count(), 0);
    EXPECT_TRUE(history.undoActions().isEmpty());
    expectItem("Undo Last Action", false);

    // Nothing left: the item is not touched at all.
    item->setText(QStringLiteral("untouched"));
    // With an empty history a refresh would set "Undo Last Action", so the text surviving proves
    // that the call returned early.
    history.undoLastAction();
    EXPECT_EQ(item->text(), QStringLiteral("untouched"));
}

TEST_F(UndoHistoryTest, RowUndoDropsOnlyTheLastEqualEntry) {
    QSignalSpy restored(&history, &UndoHistory::restored);
    const UndoableAction rename =
        UndoableAction::rename(url(QStringLiteral("x.png")), url(QStringLiteral("y.png")));
    const UndoableAction trash =
        UndoableAction::trash(url(QStringLiteral("t.png")), url(QStringLiteral("tt.png")));
    history.pushUndo(rename);
    history.pushUndo(trash);
    // Equal to the first entry, so the history holds rename, trash, rename.
    history.pushUndo(rename);

    history.undoPerformed(rename, rename.oldURL());
    // Taking out the first match instead would leave trash, rename and the title "Undo Rename".
    EXPECT_EQ(history.undoActions(), (QList<UndoableAction>{rename, trash}));
    expectItem("Undo Trash", true);
    ASSERT_EQ(restored.count(), 1);
    EXPECT_EQ(restored.first().first().toUrl(), rename.oldURL());

    // Fallen off the history already: only the item is refreshed.
    const UndoableAction unknown =
        UndoableAction::rename(url(QStringLiteral("p.png")), url(QStringLiteral("q.png")));
    item->setText(QStringLiteral("stale"));
    // No entry equals this one, so the list stays as it is, but the stale title is still replaced
    // by that of the newest entry.
    history.undoPerformed(unknown, unknown.oldURL());
    EXPECT_EQ(history.undoActions(), (QList<UndoableAction>{rename, trash}));
    expectItem("Undo Trash", true);
}

TEST_F(UndoHistoryTest, GoneMenuItemIsLeftAlone) {
    // Deleted behind the history's back. The push and the undo below would both update the item,
    // so the history has to notice that it is gone.
    delete item;
    item = nullptr;
    history.pushUndo(UndoableAction::rename(url(QStringLiteral("a")), url(QStringLiteral("b"))));
    // No file b exists, so the undo fails, and its entry is dropped all the same.
    history.undoLastAction();
    EXPECT_TRUE(history.undoActions().isEmpty());
}

TEST(PebbloraAppUndo, RestoredFilesReturnToTheRecentListThroughTheController) {
    ScopedFakeWorkspace workspace;
    const QString folder = makeTempDir(QStringLiteral("shots"));
    ASSERT_TRUE(setScreenshotLocation(folder));
    const QUrl oldURL = QUrl::fromLocalFile(folder + QStringLiteral("/old.png"));
    const QUrl newURL = QUrl::fromLocalFile(folder + QStringLiteral("/new.png"));
    ASSERT_TRUE(writeFile(newURL.toLocalFile(), "shot"));

    PebbloraApp app;
    // Loaded while new.png is the one file in the folder; after the undo the list must hold
    // old.png in its place, not both.
    app.loadRecentScreenshots();
    app.pushUndo(UndoableAction::rename(oldURL, newURL));
    EXPECT_EQ(app.undoActions().size(), 1);
    app.undoLastAction();
    EXPECT_TRUE(app.undoActions().isEmpty());
    EXPECT_EQ(app.recentURLs(), QList<QUrl>{oldURL});

    // A row's own undo: the controller adds the file and the history drops its entry.
    const UndoableAction again = UndoableAction::rename(newURL, oldURL);
    app.pushUndo(again);
    // Moves the file by hand, as the row would have done before reporting. undoPerformed then gets
    // the place where the file now lies.
    ASSERT_TRUE(host::moveItem(oldURL.toLocalFile(), newURL.toLocalFile()));
    app.undoPerformed(again, newURL);
    EXPECT_TRUE(app.undoActions().isEmpty());
    EXPECT_EQ(app.recentURLs(), QList<QUrl>{newURL});
}

TEST(PebbloraAppUndo, StatusMenuItemFollowsTheHistory) {
    ScopedFakeWorkspace workspace;
    PebbloraApp app;
    app.applicationDidFinishLaunching();
    QAction* undo = app.undoMenuItem();
    ASSERT_NE(undo, nullptr);
    // Neither path exists, so the undo fails; the entry goes anyway and the item returns to its
    // neutral state.
    app.pushUndo(UndoableAction::trash(QUrl::fromLocalFile(QStringLiteral("/nowhere/a.png")),
                                       QUrl::fromLocalFile(QStringLiteral("/nowhere/b.png"))));
    EXPECT_EQ(undo->text(), QStringLiteral("Undo Trash"));
    EXPECT_TRUE(undo->isEnabled());
    // Goes through the action's own signal, as a click does, and so also tests that the item is
    // connected to the history.
    undo->trigger();
    EXPECT_EQ(undo->text(), QStringLiteral("Undo Last Action"));
    EXPECT_FALSE(undo->isEnabled());
}
